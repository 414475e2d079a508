#pragma once

#include "Games/Components/Tutorials/BuildingLesson.h"

namespace Games::Components::Tutorials {

// "islands": a stable, and lava poured to raise land. Any edit with the left
// button moves it on, whatever the step.
class Islands : public BuildingLesson {
public:
    Islands(const SettlementEvents& settlement, const SidebarEvents& sidebar, const EditEvents& edits);
};

} // namespace Games::Components::Tutorials
