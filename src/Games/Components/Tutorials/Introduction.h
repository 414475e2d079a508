#pragma once

#include "Games/Components/Tutorials/Events.h"
#include "Games/Components/Tutorials/Tutorial.h"

namespace Games::Components::Tutorials {

// The sandbox's first game ("introduction"): the camera, the brush, the
// materials, erosion and the simulation's speed, one control a step.
class Introduction : public Tutorial {
public:
    Introduction(const CameraEvents& camera, const EditEvents& edits, const SidebarEvents& sidebar,
                 const ToolbarEvents& toolbar);
};

} // namespace Games::Components::Tutorials
