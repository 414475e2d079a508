#pragma once

#include "Games/Components/Tutorials/Events.h"
#include "Games/Components/Tutorials/Tutorial.h"

namespace Games::Components::Tutorials {

// The first scenario's lesson ("scenario_first"): the introduction's camera
// and brush steps, the four key pans as one, and the simulation's speed.
class ScenarioFirst : public Tutorial {
public:
    ScenarioFirst(const CameraEvents& camera, const EditEvents& edits, const SidebarEvents& sidebar,
                  const ToolbarEvents& toolbar);
};

} // namespace Games::Components::Tutorials
