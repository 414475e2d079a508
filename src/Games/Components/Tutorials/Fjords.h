#pragma once

#include "Games/Components/Tutorials/BuildingLesson.h"

namespace Games::Components::Tutorials {

// "fjords": a mine, an upgrade, and the levelling and smoothing brushes;
// complete as soon as the smoothing brush is chosen.
class Fjords : public BuildingLesson {
public:
    Fjords(const SettlementEvents& settlement, const SidebarEvents& sidebar);
};

} // namespace Games::Components::Tutorials
