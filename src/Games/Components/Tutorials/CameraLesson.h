#pragma once

#include "Games/Components/Tutorials/Events.h"
#include "Games/Components/Tutorials/Tutorial.h"

#include <vector>

namespace Games::Components::Tutorials {

// What the introduction and the first scenario's lesson share: zooming, the
// brush and the simulation's speed, each a run of steps from a given step on.
class CameraLesson : public Tutorial {
protected:
    void append(std::vector<TutorialStep> more);
    // The wheel forward (below 0), then back.
    static std::vector<TutorialStep> zoomSteps();
    void watchZoom(const CameraEvents& camera, std::int32_t zoomIn);
    // The edit tool opened, land added, the brush resized, land dug away.
    static std::vector<TutorialStep> brushSteps();
    void watchBrush(const SidebarEvents& sidebar, const EditEvents& edits, std::int32_t openEdit);
    // Faster, the speed keys, paused, resumed, and the pause menus make.
    static std::vector<TutorialStep> speedSteps();
    void watchSpeed(const ToolbarEvents& toolbar, std::int32_t fastForward);

    // Wheel notches are counted, whatever the frames they are spent over;
    // what is held is timed, so a slow machine's few frames ask no longer a
    // hold than a fast one's many. A notch of the wheel moves the camera by a
    // quarter of its height, spent over the frames after it: the zoom steps
    // sum what the camera moved and end after two to three notches. A notch
    // (or a frame of a held brush key) resizes the brush once: four of them.
    static constexpr float zoomPerStep = 0.5f;
    static constexpr float resizeStep = 0.25f;
    static constexpr float panSeconds = 1.5f, dragSeconds = 1.5f, brushSeconds = 3.0f;
};

} // namespace Games::Components::Tutorials
