/*
 * Assembles the introduction from step blocks shared with other camera lessons and steps of its
 * own, then ties camera, sidebar, edit and toolbar signals to positions in the finished list. When
 * a signal fires, its handler passes on the number of the step it belongs to. One-off actions go
 * through advanceAt, while pans, drags and painting go through heldAt with a duration. The first
 * and last steps have no signal here and wait for Next.
 */
#include "Games/Components/Tutorials/Introduction.h"

#include "Games/Components/Tutorials/Images.h"

namespace Games::Components::Tutorials {

namespace {

using Anchors = std::vector<std::string>;

} // namespace

Introduction::Introduction(const CameraEvents& camera, const EditEvents& edits, const SidebarEvents& sidebar,
                           const ToolbarEvents& toolbar) {
    steps = {makeStep("tutorial_intro_welcome", std::nullopt, true)};
    // Fills positions 1 and 2, which is why the key pans start at 3.
    append(zoomSteps());
    append({
                      makeStep("tutorial_intro_pan_w", inputImage("keyboard_w"), false, true),
                      makeStep("tutorial_intro_pan_s", inputImage("keyboard_s"), false, true),
                      makeStep("tutorial_intro_pan_a", inputImage("keyboard_a"), false, true),
                      makeStep("tutorial_intro_pan_d", inputImage("keyboard_d"), false, true),
                      makeStep("tutorial_intro_mouse_pan", inputImage("mouse_pan"), false, true),
                      makeStep("tutorial_intro_rotate_left"),
                      makeStep("tutorial_intro_rotate_right"),
                  });
    // Fills positions 10 to 13, so the material step after it is 14. If this block changes length,
    // every later number in the constructor shifts with it.
    append(brushSteps());
    append({
                      makeStep("tutorial_intro_switch_material", inputImage("left_mouse"), false, true,
                               Anchors{"EDIT", "EDIT_MATERIAL"}),
                      makeStep("tutorial_intro_material_properties", inputImage("left_mouse"), false, true,
                               Anchors{"EDIT", "EDIT_MATERIAL", "EDIT_IGNEOUS"}),
                      makeStep("tutorial_intro_add_igneous", inputImage("left_mouse"), false, true),
                      makeStep("tutorial_intro_erosion_speed", std::nullopt, false, false, Anchors{"ErosionSpeed"}),
                  });
    append(speedSteps());
    append({makeStep("tutorial_intro_conclusion", std::nullopt, true)});

    watchZoom(camera, 1);
    camera.pannedUp.connect(*this, [this](const bool&) { heldAt(3, panSeconds); });
    camera.pannedDown.connect(*this, [this](const bool&) { heldAt(4, panSeconds); });
    camera.pannedLeft.connect(*this, [this](const bool&) { heldAt(5, panSeconds); });
    camera.pannedRight.connect(*this, [this](const bool&) { heldAt(6, panSeconds); });
    camera.mousePanned.connect(*this, [this](const glm::vec3&) { heldAt(7, dragSeconds); });
    camera.rotatedLeft.connect(*this, [this](const bool&) { advanceAt(8); });
    camera.rotatedRight.connect(*this, [this](const bool&) { advanceAt(9); });
    watchBrush(sidebar, edits, 10);
    sidebar.materialOpened.connect(*this, [this](const bool&) { advanceAt(14); });
    // Opening the material list belongs to step 14, picking igneous to step 15; choosing another
    // material leaves 15 waiting.
    sidebar.editSelected.connect(*this, [this](const Simulation::Worlds::WorldEdit& edit) {
        if (edit.is(Simulation::Worlds::EditObject::Igneous))
            advanceAt(15);
    });
    // The brush steps are given the same edit signals, so the number 16 is what ties this handler
    // to painting igneous.
    edits.terrainAdded.connect(*this, [this](const bool&) { heldAt(16, brushSeconds); });
    toolbar.erosionChanged.connect(*this, [this](const int&) { advanceAt(17); });
    watchSpeed(toolbar, 18);
}

} // namespace Games::Components::Tutorials
