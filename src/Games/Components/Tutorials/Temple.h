#pragma once

#include "Games/Components/Tutorials/BuildingLesson.h"

namespace Games::Components::Tutorials {

// "temple": a temple, switched off or on.
class Temple : public BuildingLesson {
public:
    explicit Temple(const SettlementEvents& settlement);
};

} // namespace Games::Components::Tutorials
