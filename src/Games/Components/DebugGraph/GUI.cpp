/*
 * Draws the debug graph window and runs the picking of new cells. draw builds the controls, the
 * point list and the plots from the collector, which owns the data. "Add Point" switches on the
 * picker and the wireframe land; a pick adds its cell, and a pick or a cancel switches both off
 * again. A fit request is held at file scope until drawPlots has gone through the channels.
 */
#include "Games/Components/DebugGraph/GUI.h"

#include "Controls/Camera.h"
#include "Display/HeightCache.h"
#include "Display/Manager.h"
#include "Games/Components/DebugGraph/Collector.h"
#include "Graphics/GUI/ImGui/Helpers.h"
#include "Platform/Plot/Plot.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Simulation/Worlds/World.h"

#include <fmt/format.h>
#include <imgui.h>

#include <numeric>
#include <optional>
#include <vector>

namespace Games::Components::DebugGraph {

namespace {

// Set by "Fit", cleared once the plots were drawn.
bool fitRequested = false;

} // namespace

// With no current camera the answer is the origin.
glm::vec3 GUI::CameraLandPosition::landPosition(glm::vec2 screenPosition) {
    Controls::Camera* camera = display.getCamera();
    return camera ? camera->landPosition(screenPosition) : glm::vec3(0.0f);
}

// The picker is handed landPosition, so the member order matters: landPosition is declared first,
// which makes it before the picker and destroys it after.
GUI::GUI(Collector& collector, Simulation::Worlds::World& world, Display::Manager& display, Graphics::Window& window)
    : collector(collector), landPosition(display),
      picker(std::make_unique<PointPicker>(world.resolution, landPosition, display.heightCache, window,
                                           &display.extras)) {
    visible = false;
    picker->picked.connect(*this, [this](const PointPicker::Point& point) { onPointPicked(point); });
    picker->cancelled.connect(*this, [this](const PointPicker::Point&) { onPickCancelled(); });
}

// Leaving the play mode while a pick waits must not leave the next game's land as lines.
GUI::~GUI() {
    // The wireframe setting is shared, so it is left alone unless a pick is waiting.
    if (picker->isEnabled())
        stopPicking();
}

void GUI::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    if (!ImGui::WithinFrame())
        return;
    ImGui::Begin("Debug Graph", nullptr, 0);
    bool collecting = collector.isCollecting();
    // The checkbox edits a local copy and returns true only on a change, so the collector is
    // written only then.
    if (ImGui::Checkbox("Collecting", &collecting))
        collector.setCollecting(collecting);
    if (ImGui::Button("Clear"))
        collector.clear();
    if (ImGui::Button("Fit"))
        fitRequested = true;
    drawPoints();
    if (ImGui::Button("Add Point"))
        startPicking();
    drawPlots();
    ImGui::End();
}

void GUI::drawPoints() {
    // A removal waits for the end of the list, so the loop never walks a
    // point that is gone. The cells shown are copies: edits are not kept.
    std::optional<int> removed;
    int index = 0;
    for (const Collector::TrackedPoint& point : collector.getPoints()) {
        glm::ivec2 cell = point.cell;
        ImGui::DragInt2(fmt::format("Point {}", index + 1).c_str(), &cell.x, 1.0f, 0, 0, "%d");
        ImGui::SameLine();
        // ImGui hides the text after ## but uses it for the ID, which keeps the equally named
        // buttons apart. The label above counts from 1, the removal index from 0.
        if (ImGui::Button(fmt::format("Remove##remove_{}", index).c_str()))
            removed = index;
        ++index;
    }
    if (removed)
        collector.removePoint(*removed);
}

void GUI::drawPlots() {
    const int collected = collector.getCollected();
    // Leaving here keeps a fit request waiting until there is something to plot.
    if (collected <= 0)
        return;
    ImGui::Text("Data values collected: %d", collected);
    std::vector<float> xs(static_cast<size_t>(collected));
    std::iota(xs.begin(), xs.end(), 0.0f);
    for (int channel = 0; channel < Collector::channelCount; ++channel) {
        // A closed node must not reach TreePop, which belongs to open ones only.
        if (!ImGui::TreeNode(fmt::format("Values {}", channel).c_str()))
            continue;
        // Applies to the next plot, so it has to come before BeginPlot and be repeated for each
        // open channel.
        if (fitRequested)
            Plot::SetNextAxesToFit();
        if (Plot::BeginPlot("Line Plots", ImVec2(-1, 0))) {
            Plot::SetupAxes("x", "y");
            int number = 1;
            // collected is at most sampleCount - 1, so the lines stay within the buffers. A point
            // added late shows -1 for the samples it missed.
            for (const Collector::TrackedPoint& point : collector.getPoints())
                Plot::PlotLine(fmt::format("Point {}", number++).c_str(), xs.data(),
                               point.buffers[channel].data(), collected);
            Plot::EndPlot();
        }
        ImGui::TreePop();
    }
    fitRequested = false;
}

void GUI::startPicking() {
    Simulation::Tools::DisplaySettings::instance().wireframe = true;
    picker->setEnabled(true);
}

void GUI::stopPicking() {
    picker->setEnabled(false);
    Simulation::Tools::DisplaySettings::instance().wireframe = false;
}

// Picking ends with the first cell; another one needs "Add Point" again.
void GUI::onPointPicked(const PointPicker::Point& point) {
    collector.addPoint(point.cell);
    stopPicking();
}

void GUI::onPickCancelled() { stopPicking(); }

} // namespace Games::Components::DebugGraph
