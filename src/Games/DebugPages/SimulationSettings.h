#pragma once

#include "Games/DebugPages/SubInterface.h"

namespace Simulation::Data::Layers {
class RockType;
}

namespace Graphics::GUI::Interfaces::Debug {

// The "simulation" page: live editing of the simulation's program-wide
// tunables and of the four rock types' erosion values. The passes read them
// at every dispatch, so an edit shows at the next step. Nothing is saved.
class SimulationSettings : public SubInterface {
public:
    explicit SimulationSettings(Debug::Interface& debugInterface);

    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    // One rock type's controls: the two every type has, the rock-erosion pair
    // and the chemical one where the type erodes that way.
    virtual void drawErosionProperties(Simulation::Data::Layers::RockType& rock, bool rockControls,
                                       bool chemicalControl);
};

} // namespace Graphics::GUI::Interfaces::Debug
