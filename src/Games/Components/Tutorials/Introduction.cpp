#include "Games/Components/Tutorials/Introduction.h"

#include "Games/Components/Tutorials/Images.h"

namespace Games::Components::Tutorials {

namespace {

using Anchors = std::vector<std::string>;
constexpr float keyStep = 0.05f, dragStep = 0.015f, brushStep = 0.02f;

std::vector<TutorialStep> introductionSteps() {
    const Anchors speed{"SimulationSpeed"};
    return {
        makeStep("tutorial_intro_welcome", std::nullopt, true),
        makeStep("tutorial_intro_zoom_in", inputImage("middle_mouse"), false, true),
        makeStep("tutorial_intro_zoom_out", inputImage("middle_mouse"), false, true),
        makeStep("tutorial_intro_pan_w", inputImage("keyboard_w"), false, true),
        makeStep("tutorial_intro_pan_s", inputImage("keyboard_s"), false, true),
        makeStep("tutorial_intro_pan_a", inputImage("keyboard_a"), false, true),
        makeStep("tutorial_intro_pan_d", inputImage("keyboard_d"), false, true),
        makeStep("tutorial_intro_mouse_pan", inputImage("mouse_pan"), false, true),
        makeStep("tutorial_intro_rotate_left"),
        makeStep("tutorial_intro_rotate_right"),
        makeStep("tutorial_intro_add_land", inputImage("left_mouse"), false, false, Anchors{"EDIT"}),
        makeStep("tutorial_intro_add_dirt", inputImage("left_mouse"), false, true),
        makeStep("tutorial_intro_change_size", inputImage("shift_mouse"), false, true),
        makeStep("tutorial_intro_remove_dirt", inputImage("right_mouse"), false, true),
        makeStep("tutorial_intro_switch_material", inputImage("left_mouse"), false, true, Anchors{"EDIT", "EDIT_MATERIAL"}),
        makeStep("tutorial_intro_material_properties", inputImage("left_mouse"), false, true,
         Anchors{"EDIT", "EDIT_MATERIAL", "EDIT_IGNEOUS"}),
        makeStep("tutorial_intro_add_igneous", inputImage("left_mouse"), false, true),
        makeStep("tutorial_intro_erosion_speed", std::nullopt, false, false, Anchors{"ErosionSpeed"}),
        makeStep("tutorial_intro_fast_forward", std::nullopt, false, false, speed),
        makeStep("tutorial_intro_speed_hotkeys", std::nullopt, true, false, speed),
        makeStep("tutorial_intro_pause", std::nullopt, false, false, speed),
        makeStep("tutorial_intro_unpause", std::nullopt, false, false, speed),
        makeStep("tutorial_intro_auto_pause", std::nullopt, true, false, speed),
        makeStep("tutorial_intro_conclusion", std::nullopt, true),
    };
}

} // namespace

Introduction::Introduction(const CameraEvents& camera, const EditEvents& edits, const SidebarEvents& sidebar,
                           const ToolbarEvents& toolbar) {
    steps = introductionSteps();
    camera.zoomed.connect(*this, [this](const float& factor) {
        if (factor < 0)
            progressAt(1, keyStep);
        if (factor > 0)
            progressAt(2, keyStep);
    });
    camera.pannedUp.connect(*this, [this](const bool&) { progressAt(3, keyStep); });
    camera.pannedDown.connect(*this, [this](const bool&) { progressAt(4, keyStep); });
    camera.pannedLeft.connect(*this, [this](const bool&) { progressAt(5, keyStep); });
    camera.pannedRight.connect(*this, [this](const bool&) { progressAt(6, keyStep); });
    camera.mousePanned.connect(*this, [this](const glm::vec3&) { progressAt(7, dragStep); });
    camera.rotatedLeft.connect(*this, [this](const bool&) { advanceAt(8); });
    camera.rotatedRight.connect(*this, [this](const bool&) { advanceAt(9); });
    sidebar.editOpened.connect(*this, [this](const bool&) { advanceAt(10); });
    edits.terrainAdded.connect(*this, [this](const bool&) {
        progressAt(11, brushStep);
        progressAt(16, brushStep);
    });
    edits.brushResized.connect(*this, [this](const bool&) { progressAt(12, keyStep); });
    edits.terrainRemoved.connect(*this, [this](const bool&) { progressAt(13, brushStep); });
    sidebar.materialOpened.connect(*this, [this](const bool&) { advanceAt(14); });
    sidebar.editSelected.connect(*this, [this](const Simulation::Worlds::WorldEdit& edit) {
        if (edit.is(Simulation::Worlds::EditObject::Igneous))
            advanceAt(15);
    });
    toolbar.erosionChanged.connect(*this, [this](const int&) { advanceAt(17); });
    // One change of speed ends one step: the hotkeys step after the first
    // change is shown, not skipped.
    toolbar.speedChanged.connect(*this, [this](const int&) {
        if (current == 18)
            advance();
        else
            advanceAt(19);
    });
    toolbar.pausedChanged.connect(*this, [this](const bool& paused) {
        if (paused)
            advanceAt(20);
        else
            advanceAt(21);
    });
}

} // namespace Games::Components::Tutorials
