#pragma once

#include "Games/Components/Tutorials/BuildingLesson.h"

namespace Games::Components::Tutorials {

// "settlements": the first buildings, the currencies they make, the speed and
// the scenario's objective.
class Settlements : public BuildingLesson {
public:
    Settlements(const SettlementEvents& settlement, const ToolbarEvents& toolbar);
};

} // namespace Games::Components::Tutorials
