#pragma once

#include "Games/Components/Tutorials/BuildingLesson.h"

namespace Games::Components::Tutorials {

// "roads": a road, and dirt to carry it over low ground.
class Roads : public BuildingLesson {
public:
    Roads(const SettlementEvents& settlement, const SidebarEvents& sidebar, const EditEvents& edits);
};

} // namespace Games::Components::Tutorials
