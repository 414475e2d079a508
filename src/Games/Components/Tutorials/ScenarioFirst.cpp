#include "Games/Components/Tutorials/ScenarioFirst.h"

#include "Games/Components/Tutorials/Images.h"

namespace Games::Components::Tutorials {

namespace {

using Anchors = std::vector<std::string>;
constexpr float keyStep = 0.05f, dragStep = 0.015f, brushStep = 0.02f;

std::vector<TutorialStep> scenarioFirstSteps() {
    const Anchors speed{"SimulationSpeed"};
    return {
        makeStep("tutorial_intro_welcome", std::nullopt, true),
        makeStep("tutorial_intro_zoom_in", inputImage("middle_mouse"), false, true),
        makeStep("tutorial_intro_zoom_out", inputImage("middle_mouse"), false, true),
        makeStep("tutorial_intro_pan_wasd", inputImage("keyboard_w"), false, true),
        makeStep("tutorial_intro_mouse_pan", inputImage("mouse_pan"), false, true),
        makeStep("tutorial_intro_rotate_left"),
        makeStep("tutorial_intro_rotate_right"),
        makeStep("tutorial_intro_add_land", inputImage("left_mouse"), false, false, Anchors{"EDIT"}),
        makeStep("tutorial_intro_add_dirt", inputImage("left_mouse"), false, true),
        makeStep("tutorial_intro_change_size", inputImage("shift_mouse"), false, true),
        makeStep("tutorial_intro_remove_dirt", inputImage("right_mouse"), false, true),
        makeStep("tutorial_intro_fast_forward", std::nullopt, false, false, speed),
        makeStep("tutorial_intro_speed_hotkeys", std::nullopt, true, false, speed),
        makeStep("tutorial_intro_pause", std::nullopt, false, false, speed),
        makeStep("tutorial_intro_unpause", std::nullopt, false, false, speed),
        makeStep("tutorial_intro_auto_pause", std::nullopt, true, false, speed),
        makeStep("tutorial_intro_conclusion2", std::nullopt, true),
    };
}

} // namespace

ScenarioFirst::ScenarioFirst(const CameraEvents& camera, const EditEvents& edits, const SidebarEvents& sidebar,
                             const ToolbarEvents& toolbar) {
    steps = scenarioFirstSteps();
    camera.zoomed.connect(*this, [this](const float& factor) {
        if (factor < 0)
            progressAt(1, keyStep);
        if (factor > 0)
            progressAt(2, keyStep);
    });
    for (auto* panned : {&camera.pannedUp, &camera.pannedDown, &camera.pannedLeft, &camera.pannedRight})
        panned->connect(*this, [this](const bool&) { progressAt(3, keyStep); });
    camera.mousePanned.connect(*this, [this](const glm::vec3&) { progressAt(4, dragStep); });
    camera.rotatedLeft.connect(*this, [this](const bool&) { advanceAt(5); });
    camera.rotatedRight.connect(*this, [this](const bool&) { advanceAt(6); });
    sidebar.editOpened.connect(*this, [this](const bool&) { advanceAt(7); });
    edits.terrainAdded.connect(*this, [this](const bool&) { progressAt(8, brushStep); });
    edits.brushResized.connect(*this, [this](const bool&) { progressAt(9, keyStep); });
    edits.terrainRemoved.connect(*this, [this](const bool&) { progressAt(10, brushStep); });
    // One change of speed ends one step (see the introduction).
    toolbar.speedChanged.connect(*this, [this](const int&) {
        if (current == 11)
            advance();
        else
            advanceAt(12);
    });
    toolbar.pausedChanged.connect(*this, [this](const bool& paused) {
        if (paused)
            advanceAt(13);
        else
            advanceAt(14);
    });
}

} // namespace Games::Components::Tutorials
