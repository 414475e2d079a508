/*
 * Counts recent and dropped frames and writes both numbers near the top left corner. update takes
 * the latest frames from the performance repository and counts afresh; draw shows the result in a
 * colour chosen by the drops. Counting goes on while the config hides the display, so the numbers
 * are current when it appears.
 */
#include "Games/Components/Framerate.h"

#include "Graphics/GUI/Components/ScopedFont.h"
#include "Graphics/GUI/Components/ScopedInvisibleWindow.h"
#include "Graphics/GUI/ImGui/Helpers.h"
#include "Graphics/GUI/ImGui/Scoped.h"
#include "Util/Config.h"
#include "Util/Performance/ProgramClock.h"
#include "Util/Performance/Repository.h"

#include <imgui.h>

namespace Games::Components {

Framerate::Framerate(Util::Config& config) : config(config) {}

Framerate::Framerate() : Framerate(Util::Config::instance()) {}

void Framerate::update(const Simulation::Data::TimeElapsed&) {
    const auto frames = Util::Performance::Repository::instance().recentFrames(recentFrameCount);
    // Microseconds become milliseconds, the unit of the window below: 2500000 gives 2500.0.
    const double now = double(Util::Performance::elapsedMicroseconds()) / 1000.0;
    dropped = 0;
    framesInLastSecond = 0;
    for (const Util::Performance::Frame& frame : frames) {
        // Counts frames, not drops: a frame with dropped = 3 adds 1. Unlike the count below, it
        // covers all the fetched frames, whatever their age.
        if (frame.dropped != 0)
            ++dropped;
        if (frame.startTime > now - countWindowMilliseconds)
            ++framesInLastSecond;
    }
}

// Green up to 1, yellow from 2 to 5, red from 6. The higher limit is tested first, since 6 would
// pass the second test too.
glm::vec4 Framerate::colourFor(std::int32_t droppedFrames) {
    if (droppedFrames > 5)
        return {0.6f, 0.0f, 0.0f, 1.0f};
    if (droppedFrames > 1)
        return {0.6f, 0.6f, 0.0f, 1.0f};
    return {0.012f, 0.5f, 0.0f, 1.0f};
}

void Framerate::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    if (!ImGui::WithinFrame() || !config.getBool("framerateVisible", false))
        return;
    ImGui::SetNextWindowPos(ImVec2(25.0f, 25.0f), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
    Graphics::GUI::Components::ScopedInvisibleWindow window("framerateWindow", ImGuiWindowFlags_NoInputs |
                                                                                   ImGuiWindowFlags_NoSavedSettings);
    const glm::vec4 colour = colourFor(dropped);
    Graphics::GUI::Components::ScopedFont font("HelveticaNeueMed", 18);
    // The colour, the font and the window are undone in reverse order when draw returns.
    ImGui::ScopedStyleColor text(ImGuiCol_Text, ImVec4(colour.r, colour.g, colour.b, colour.a));
    ImGui::Text("FPS: %d, Dropped: %d", framesInLastSecond, dropped);
}

} // namespace Games::Components
