#pragma once

#include "Games/Components/Tutorials/Events.h"
#include "Games/Components/Tutorials/Tutorial.h"

namespace Games::Components::Tutorials {

// A lesson of the settlement game, most of whose steps ask for one building:
// first to choose it, then to place it.
class BuildingLesson : public Tutorial {
protected:
    // Choosing a building of the type ends `choosingStep`, placing one ends
    // the step after it; other types are ignored.
    void watchPlacing(const SettlementEvents& settlement, BuildingType type, std::int32_t choosingStep);
};

} // namespace Games::Components::Tutorials
