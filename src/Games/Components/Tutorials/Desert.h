#pragma once

#include "Games/Components/Tutorials/BuildingLesson.h"

namespace Games::Components::Tutorials {

// "desert": painting rain, and a quarry switched off.
class Desert : public BuildingLesson {
public:
    Desert(const SettlementEvents& settlement, const SidebarEvents& sidebar, const EditEvents& edits);
};

} // namespace Games::Components::Tutorials
