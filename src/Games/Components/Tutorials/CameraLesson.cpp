/*
 * Builds runs of tutorial steps and connects the signals that complete them. Each watch method
 * takes the index of its run's first step and reaches the others by fixed offsets, so the order in
 * the matching steps method must not change without it. A lesson therefore has to pass the index
 * at which it appended that run.
 */
#include "Games/Components/Tutorials/CameraLesson.h"

#include "Games/Components/Tutorials/Images.h"

namespace Games::Components::Tutorials {

void CameraLesson::append(std::vector<TutorialStep> more) {
    // Moves the steps out of `more`, which is the method's own copy, instead of copying their
    // texts again.
    steps.insert(steps.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

std::vector<TutorialStep> CameraLesson::zoomSteps() {
    return {makeStep("tutorial_intro_zoom_in", inputImage("middle_mouse"), false, true),
            makeStep("tutorial_intro_zoom_out", inputImage("middle_mouse"), false, true)};
}

void CameraLesson::watchZoom(const CameraEvents& camera, std::int32_t zoomIn) {
    // The sign picks the step and the size is its progress: -0.25 gives the zoom-in step 0.25 /
    // 0.5, or half. A factor of 0 counts for neither.
    camera.zoomed.connect(*this, [this, zoomIn](const float& factor) {
        if (factor < 0)
            progressAt(zoomIn, -factor / zoomPerStep);
        if (factor > 0)
            progressAt(zoomIn + 1, factor / zoomPerStep);
    });
}

std::vector<TutorialStep> CameraLesson::brushSteps() {
    return {makeStep("tutorial_intro_add_land", inputImage("left_mouse"), false, false, std::vector<std::string>{"EDIT"}),
            makeStep("tutorial_intro_add_dirt", inputImage("left_mouse"), false, true),
            makeStep("tutorial_intro_change_size", inputImage("shift_mouse"), false, true),
            makeStep("tutorial_intro_remove_dirt", inputImage("right_mouse"), false, true)};
}

void CameraLesson::watchBrush(const SidebarEvents& sidebar, const EditEvents& edits, std::int32_t openEdit) {
    sidebar.editOpened.connect(*this, [this, openEdit](const bool&) { advanceAt(openEdit); });
    edits.terrainAdded.connect(*this, [this, openEdit](const bool&) { heldAt(openEdit + 1, brushSeconds); });
    edits.brushResized.connect(*this, [this, openEdit](const bool&) { progressAt(openEdit + 2, resizeStep); });
    edits.terrainRemoved.connect(*this, [this, openEdit](const bool&) { heldAt(openEdit + 3, brushSeconds); });
}

std::vector<TutorialStep> CameraLesson::speedSteps() {
    const std::vector<std::string> speed{"SimulationSpeed"};
    return {makeStep("tutorial_intro_fast_forward", std::nullopt, false, false, speed),
            makeStep("tutorial_intro_speed_hotkeys", std::nullopt, true, false, speed),
            makeStep("tutorial_intro_pause", std::nullopt, false, false, speed),
            makeStep("tutorial_intro_unpause", std::nullopt, false, false, speed),
            // About every menu, not the speed bar: no arrow.
            makeStep("tutorial_intro_auto_pause", std::nullopt, true)};
}

// One change of speed ends one step: the speed keys' step after the first
// change is shown, not skipped.
void CameraLesson::watchSpeed(const ToolbarEvents& toolbar, std::int32_t fastForward) {
    toolbar.speedChanged.connect(*this, [this, fastForward](const int&) {
        if (current == fastForward)
            advance();
        else
            advanceAt(fastForward + 1);
    });
    // Pausing aims at the third step of the run and resuming at the fourth. The fifth, on
    // automatic pausing, has no signal here.
    toolbar.pausedChanged.connect(*this, [this, fastForward](const bool& paused) {
        if (paused)
            advanceAt(fastForward + 2);
        else
            advanceAt(fastForward + 3);
    });
}

} // namespace Games::Components::Tutorials
