/*
 * Draws each stored list of lines as one column of a window whose starting size is set only once,
 * so it can be resized afterwards.
 */
#include "Graphics/GUI/Interfaces/Log.h"

#include <imgui.h>

namespace Graphics::GUI::Interfaces {

void Log::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    ImGui::SetNextWindowSize(ImVec2(1500, 400), ImGuiCond_Once);
    ImGui::Begin("logs", nullptr, 0);
    // Dear ImGui wants at least one column.
    ImGui::Columns(std::max(1, int(columns.size())), nullptr, false);
    for (const auto& column : columns) {
        for (const auto& line : column)
            ImGui::TextUnformatted(line.c_str());
        ImGui::NextColumn();
    }
    // Back to a single column before the window ends.
    ImGui::Columns(1);
    ImGui::End();
}

} // namespace Graphics::GUI::Interfaces
