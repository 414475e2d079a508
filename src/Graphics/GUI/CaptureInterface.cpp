/*
 * Edits the public capture fields in place; size drags between 8 and 4096, while the eye point's
 * equal limits mean unbounded.
 */
#include "Graphics/GUI/CaptureInterface.h"

#include <imgui.h>

namespace Graphics::GUI {

void CaptureInterface::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    ImGui::Begin("Capture Options", nullptr, 0);
    ImGui::DragInt("Size", &captureSize, 1.0f, 8, 4096, "%d");
    ImGui::DragFloat3("Eye Point", &eyePoint.x, 1.0f, 0.0f, 0.0f, "%.3f");
    ImGui::End();
}

} // namespace Graphics::GUI
