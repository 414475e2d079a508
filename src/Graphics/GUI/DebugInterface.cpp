/*
 * Draws the debug tree in its own window; the size and place given here count only until the
 * window has remembered ones.
 */
#include "Graphics/GUI/DebugInterface.h"

#include <imgui.h>

namespace Graphics::GUI {

void DebugInterface::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    ImGui::SetNextWindowSize(ImVec2(300, 300), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(300, 100), ImGuiCond_FirstUseEver, ImVec2(0, 0));
    ImGui::Begin("Debug Information", nullptr, 0);
    root.draw();
    ImGui::End();
}

} // namespace Graphics::GUI
