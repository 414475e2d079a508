/*
 * Assembles a shorter camera lesson from the shared zoom, brush and speed blocks, with one step
 * for all key pans. Handlers refer to steps by position, so the numbers depend on the length of
 * each block before them.
 */
#include "Games/Components/Tutorials/ScenarioFirst.h"

#include "Games/Components/Tutorials/Images.h"

namespace Games::Components::Tutorials {

ScenarioFirst::ScenarioFirst(const CameraEvents& camera, const EditEvents& edits, const SidebarEvents& sidebar,
                             const ToolbarEvents& toolbar) {
    steps = {makeStep("tutorial_intro_welcome", std::nullopt, true)};
    append(zoomSteps());
    append({makeStep("tutorial_intro_pan_wasd", inputImage("keyboard_wasd"), false, true),
            makeStep("tutorial_intro_mouse_pan", inputImage("mouse_pan"), false, true),
            makeStep("tutorial_intro_rotate_left"), makeStep("tutorial_intro_rotate_right")});
    append(brushSteps());
    append(speedSteps());
    append({makeStep("tutorial_intro_conclusion2", std::nullopt, true)});

    watchZoom(camera, 1);
    // Pointers are used because an initializer list cannot hold references. All four directions
    // feed step 3.
    for (auto* panned : {&camera.pannedUp, &camera.pannedDown, &camera.pannedLeft, &camera.pannedRight})
        panned->connect(*this, [this](const bool&) { heldAt(3, panSeconds); });
    camera.mousePanned.connect(*this, [this](const glm::vec3&) { heldAt(4, dragSeconds); });
    camera.rotatedLeft.connect(*this, [this](const bool&) { advanceAt(5); });
    camera.rotatedRight.connect(*this, [this](const bool&) { advanceAt(6); });
    // One welcome, two zoom and four camera steps come first, giving 7; four brush steps then put
    // the speed steps at 11.
    watchBrush(sidebar, edits, 7);
    watchSpeed(toolbar, 11);
}

} // namespace Games::Components::Tutorials
