#pragma once

#include "Games/Components/Tutorials/CameraLesson.h"

namespace Games::Components::Tutorials {

// The first scenario's lesson ("scenario_first"): the introduction's camera
// and brush steps, the four key pans as one, and the simulation's speed.
class ScenarioFirst : public CameraLesson {
public:
    ScenarioFirst(const CameraEvents& camera, const EditEvents& edits, const SidebarEvents& sidebar,
                  const ToolbarEvents& toolbar);
};

} // namespace Games::Components::Tutorials
