#pragma once

#include "Games/Components/Tutorials/BuildingLesson.h"

namespace Games::Components::Tutorials {

// "mills": a mill.
class Mills : public BuildingLesson {
public:
    explicit Mills(const SettlementEvents& settlement);
};

} // namespace Games::Components::Tutorials
