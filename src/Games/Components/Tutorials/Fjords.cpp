/*
 * Builds the five-step fjords tutorial: place a mine, upgrade a building, then choose two brushes
 * in turn. No step offers a Next button, so each one depends on a signal connected here.
 */
#include "Games/Components/Tutorials/Fjords.h"

#include "Simulation/Objects/Components/Building.h"

namespace Games::Components::Tutorials {

using Simulation::Objects::Components::Building;

Fjords::Fjords(const SettlementEvents& settlement, const SidebarEvents& sidebar) {
    using Anchors = std::vector<std::string>;
    steps = {
        makeStep("tutorial_fjords_start_mine", std::nullopt, false, false, Anchors{"BUILD", "BUILD_MINE"}),
        makeStep("tutorial_fjords_finish_mine"),
        makeStep("tutorial_fjords_upgrade_hover_farm", std::nullopt, false, false, Anchors{"building_upgrade_button"}),
        makeStep("tutorial_fjords_use_eq", std::nullopt, false, false, Anchors{"EDIT", "EDIT_TYPES", "EDIT_EQ"}),
        makeStep("tutorial_fjords_use_average", std::nullopt, false, false, Anchors{"EDIT", "EDIT_TYPES", "EDIT_AVERAGE"}),
    };
    watchPlacing(settlement, Building::MINE, 0);
    settlement.upgradeRequested.connect(*this, [this](const bool&) { advanceAt(2); });
    sidebar.editSelected.connect(*this, [this](const Simulation::Worlds::WorldEdit& edit) {
        // The edit carries its method as an integer, hence the casts. Equalise counts for step 3
        // and Average for step 4, the last in the list; any other method is ignored.
        if (edit.method == std::int32_t(Simulation::Worlds::EditMethod::Equalise))
            advanceAt(3);
        else if (edit.method == std::int32_t(Simulation::Worlds::EditMethod::Average))
            advanceAt(4);
    });
}

} // namespace Games::Components::Tutorials
