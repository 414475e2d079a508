#include "Games/Components/Framerate.h"

#include "Util/Config.h"
#include "Util/Performance/ProgramClock.h"
#include "Util/Performance/Repository.h"

#include <fmt/format.h>
#include <imgui.h>

#include <string_view>

namespace Games::Components {

namespace {

// The developer windows load their fonts under these names; without the
// font the text comes out in ImGui's own.
ImFont* findFont(std::string_view name) {
    for (ImFont* font : ImGui::GetIO().Fonts->Fonts)
        if (std::string_view(font->GetDebugName()).starts_with(name))
            return font;
    return nullptr;
}

} // namespace

Framerate::Framerate(Util::Config& config) : config(config) {}

Framerate::Framerate() : Framerate(Util::Config::instance()) {}

void Framerate::update(const Simulation::Data::TimeElapsed&) {
    const auto frames = Util::Performance::Repository::instance().recentFrames(recentFrameCount);
    const double now = double(Util::Performance::elapsedMicroseconds()) / 1000.0;
    dropped = 0;
    framesInLastSecond = 0;
    for (const Util::Performance::Frame& frame : frames) {
        if (frame.dropped != 0)
            ++dropped;
        if (frame.startTime > now - countWindowMilliseconds)
            ++framesInLastSecond;
    }
}

glm::vec4 Framerate::colourFor(std::int32_t droppedFrames) {
    if (droppedFrames > 5)
        return {0.6f, 0.0f, 0.0f, 1.0f};
    if (droppedFrames > 1)
        return {0.6f, 0.6f, 0.0f, 1.0f};
    return {0.012f, 0.5f, 0.0f, 1.0f};
}

void Framerate::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    // Without a developer-window frame in progress there is nothing to draw into.
    if (!ImGui::GetCurrentContext() || !config.getBool("framerateVisible", false))
        return;
    ImGui::SetNextWindowPos(ImVec2(25.0f, 25.0f), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
    const ImGuiWindowFlags invisible = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                       ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_AlwaysAutoResize |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                       ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("framerateWindow", nullptr, invisible)) {
        ImFont* font = findFont("HelveticaNeueMed");
        if (font)
            ImGui::PushFont(font);
        const glm::vec4 colour = colourFor(dropped);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(colour.r, colour.g, colour.b, colour.a));
        ImGui::TextUnformatted(fmt::format("FPS: {}, Dropped: {}", framesInLastSecond, dropped).c_str());
        ImGui::PopStyleColor();
        if (font)
            ImGui::PopFont();
    }
    ImGui::End();
}

} // namespace Games::Components
