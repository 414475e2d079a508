/*
 * Draws GPU frame times as stacked bar graphs, with a text list for the newest frame below them.
 * Each draw first refreshes the member frames, unless the page is frozen; the graphs and the
 * timings then read that same list, whose last entry is taken as the newest frame. One graph
 * differs from another only in its selector, which picks the tasks of a frame, and bars() turns
 * the picked tasks into the flat array that the plot call reads.
 */
#include "Games/DebugPages/Performance.h"

#include "Platform/Plot/Plot.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Performance/Repository.h"

#include <imgui.h>

#include <map>

namespace Graphics::GUI::Interfaces::Debug {

namespace {

constexpr const char* colormapName = "colours";
const ImU32 colours[] = {IM_COL32(158, 1, 66, 255),    IM_COL32(244, 109, 67, 255), IM_COL32(254, 224, 139, 255),
                         IM_COL32(157, 219, 250, 255), IM_COL32(0, 170, 255, 255),  IM_COL32(0, 77, 255, 255)};

// Looks the name up before adding it, so a second page reuses the colormap that the first one
// registered.
int findOrAddColormap() {
    int index = Plot::GetColormapIndex(colormapName);
    if (index == -1)
        index = Plot::AddColormap(colormapName, colours, int(std::size(colours)), true);
    DH_ASSERT(index != -1, "colours could not init");
    return index;
}

} // namespace

void Performance::TaskGraph::updateNames(const Frame& newest) {
    for (const Frame::Task& task : selector(newest))
        names.emplace(task.name);
}

// Keeps one rule while it walks the frames: after frame n each series holds exactly n values. A
// size below n therefore means that the task has not yet been met in this frame. If a task takes 2
// ms and again 3 ms in frame 1 and is missing from frame 2, its series goes from 2 to 5 and ends
// as 5, 0.
Performance::TaskGraph::Bars Performance::TaskGraph::bars(const std::vector<Frame>& frames) const {
    std::map<std::string, std::vector<double>, std::less<>> series;
    // Series are made from the recorded names alone, so a task in an older frame whose name was
    // never recorded is skipped below.
    for (const std::string& name : names)
        series[name];
    for (size_t number = 1; number <= frames.size(); ++number) {
        for (const Frame::Task& task : selector(frames[number - 1])) {
            const auto found = series.find(task.name);
            if (found == series.end())
                continue;
            auto& values = found->second;
            if (values.size() < number)
                values.push_back(task.milliseconds);
            else
                values.back() += task.milliseconds;
        }
        for (auto& [name, values] : series)
            if (values.size() < number)
                values.push_back(0.0);
    }
    Bars bars;
    // Names and values are appended in the same pass over the sorted map, which keeps the two
    // lists in step.
    for (auto& [name, values] : series) {
        bars.names.push_back(name);
        bars.values.insert(bars.values.end(), values.begin(), values.end());
    }
    return bars;
}

const Performance::Tasks& Performance::TaskConstructor::build(const Frame& frame) {
    return lists.emplace_back(Tasks{{frame.updateGpu, "update"}, {frame.renderGpu, "render"}});
}

Performance::Performance(Debug::Interface& debugInterface) : SubInterface("performance", debugInterface) {
    // The written return type matters: without it the lambda would return a copy, and the
    // reference handed on by std::function would point to a dead temporary.
    renderGraph.selector = [](const Frame& frame) -> const Tasks& { return frame.renderTasks; };
    updateGraph.selector = [](const Frame& frame) -> const Tasks& { return frame.updateTasks; };
}

void Performance::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    if (colormap == -1)
        colormap = findOrAddColormap();
    drawConfig();
    if (updating) {
        frames.clear();
        for (const Frame& frame : Util::Performance::Repository::instance().recentFrames(framesShown))
            frames.push_back(frame);
    }
    if (ImGui::TreeNode("GPU Overall Graph")) {
        TaskConstructor constructor;
        TaskGraph overall;
        // The lists behind the returned references belong to constructor, so it has to outlive the
        // drawGraph call.
        overall.selector = [&constructor](const Frame& frame) -> const Tasks& { return constructor.build(frame); };
        drawGraph(overall);
    }
    if (ImGui::TreeNode("GPU Update Graph"))
        drawGraph(updateGraph);
    if (ImGui::TreeNode("GPU Render Graph"))
        drawGraph(renderGraph);
    drawTimings();
}

void Performance::drawConfig() {
    if (!ImGui::TreeNode("Config"))
        return;
    ImGui::Checkbox("Update", &updating);
    auto& config = Util::Config::instance();
    bool framerateVisible = config.getBool("framerateVisible", false);
    if (ImGui::Checkbox("Framerate Visible", &framerateVisible))
        config.setBool("framerateVisible", framerateVisible);
    ImGui::TreePop();
}

// Called with the graph's tree node open; closes it.
void Performance::drawGraph(TaskGraph& graph) {
    // Names are collected only while this graph's node is open, and only from the newest frame.
    if (!frames.empty())
        graph.updateNames(frames.back());
    const TaskGraph::Bars bars = graph.bars(frames);
    std::vector<const char*> labels;
    // The labels point into the strings of bars, which must stay unchanged until the plot call is
    // done.
    for (const std::string& name : bars.names)
        labels.push_back(name.c_str());

    Plot::PushColormap(colormap);
    if (Plot::BeginPlot("Performance", ImVec2(-1, 300))) {
        Plot::SetupLegend(Plot::Location_South, Plot::LegendFlags_Outside | Plot::LegendFlags_Horizontal);
        // Set once only, so a later zoom or pan by the user is kept.
        Plot::SetupAxisLimits(Plot::Y1, 0.0, frameBudget, Plot::Cond_Once);
        Plot::SetupAxes(nullptr, nullptr,
                        Plot::AxisFlags_NoGridLines | Plot::AxisFlags_NoTickMarks | Plot::AxisFlags_NoTickLabels |
                            Plot::AxisFlags_AutoFit,
                        Plot::AxisFlags_None);
        // With 2 names and 60 frames the array holds 120 values, read as 2 items in 60 groups.
        Plot::PlotBarGroups(labels.data(), bars.values.data(), int(labels.size()), int(frames.size()), 0.75, 0.0,
                            Plot::BarGroupsFlags_Stacked);
        Plot::EndPlot();
    }
    Plot::PopColormap();
    ImGui::TreePop();
}

void Performance::drawTimings() const {
    if (!ImGui::TreeNode("Timings"))
        return;
    if (!frames.empty()) {
        const Frame& newest = frames.back();
        ImGui::Text("Frame total GPU time: %.2fms", newest.frameGpu);
        ImGui::Text("Frame update GPU time: %.2fms", newest.updateGpu);
        ImGui::Text("Frame render GPU time: %.2fms", newest.renderGpu);
        ImGui::Text("Frame total CPU time: %.2fms", newest.frameCpu);
        ImGui::Text("Frame update CPU time: %.2fms", newest.updateCpu);
        ImGui::Text("Frame render CPU time: %.2fms", newest.renderCpu);
        // Printed by its length, so the name need not end in a null character.
        for (const auto& [value, name] : newest.misc)
            ImGui::Text("%.*s : %.2f", int(name.size()), name.data(), value);
    }
    ImGui::TreePop();
}

} // namespace Graphics::GUI::Interfaces::Debug
