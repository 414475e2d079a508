#pragma once

#include "Games/Components/Tutorials/CameraLesson.h"

namespace Games::Components::Tutorials {

// The sandbox's first game ("introduction"): the camera, the brush, the
// materials, erosion and the simulation's speed, one control a step.
class Introduction : public CameraLesson {
public:
    Introduction(const CameraEvents& camera, const EditEvents& edits, const SidebarEvents& sidebar,
                 const ToolbarEvents& toolbar);
};

} // namespace Games::Components::Tutorials
