/*
 * Draws the window that edits the motion camera's view points and turns its buttons into signals.
 * The widgets write straight into the stored points, so a change holds at once, without a step to
 * confirm it.
 */
#include "Games/Components/Camera/MotionGUI.h"

#include "Graphics/GUI/Components/ScopedWindow.h"
#include "Graphics/GUI/ImGui/Scoped.h"
#include "Util/Assert.h"

#include <imgui_internal.h>

namespace Games::Components::Camera {

void MotionGUI::setViewPoint(const ViewPoint& point, int index) {
    // The negative test comes first because the cast would turn -1 into a huge number.
    if (index < 0 || size_t(index) >= viewPoints.size()) {
        DH_ASSERT(false, "index out of bounds");
        return;
    }
    viewPoints[size_t(index)] = point;
}

void MotionGUI::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    // Drawn from the play mode's tree, which also runs where no developer
    // window frame is open (tests, a context never initialised).
    const ImGuiContext* frame = ImGui::GetCurrentContext();
    if (!frame || !frame->CurrentWindow)
        return;
    Graphics::GUI::Components::ScopedWindow window("Motion GUI");
    // By index: a handler may replace the point being drawn.
    for (int index = 0; size_t(index) < viewPoints.size(); ++index)
        drawViewPoint(index);
    ImGui::Separator();
    if (ImGui::Button("Start"))
        startPressed.emit(true);
    if (ImGui::Button("Exit"))
        exitPressed.emit(true);
}

void MotionGUI::drawViewPoint(int index) {
    // Every point uses the same labels, and ImGui tells widgets apart by label, so the index keeps
    // the points separate.
    ImGui::ScopedId id(index);
    auto& point = viewPoints[size_t(index)];
    ImGui::Text("Point");
    ImGui::DragFloat("Yaw", &point.settings.yaw, 0.01f, 0.0f, 10.0f, "%.2f");
    ImGui::DragFloat("Pitch", &point.settings.pitch, 0.01f, 0.0f, 10.0f, "%.2f");
    // Reads and writes three floats starting at x, so the coordinates must lie in a row. Equal
    // limits of 0 mean no limit.
    ImGui::DragFloat3("Position", &point.settings.eyePosition.x, 1.0f, 0.0f, 0.0f, "%.f");
    // Edited as a copy and written back only on a change, so drawing alone never rounds the stored
    // duration.
    float seconds = float(point.duration.seconds());
    if (ImGui::InputFloat("Duration Seconds", &seconds, 1.0f, 0.0f, "%.f"))
        point.duration = Util::Time::fromSeconds(seconds);
    // Comes last because the handler may replace the element that point refers to.
    if (ImGui::Button("Set from Current"))
        setFromCurrentPressed.emit(index);
}

} // namespace Games::Components::Camera
