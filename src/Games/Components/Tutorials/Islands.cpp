/*
 * Builds the four-step islands tutorial, in which a stable is chosen and placed, then lava is
 * selected and poured. Signals drive it throughout, as no step offers Next.
 */
#include "Games/Components/Tutorials/Islands.h"

#include "Simulation/Objects/Components/Building.h"

namespace Games::Components::Tutorials {

using Simulation::Objects::Components::Building;

Islands::Islands(const SettlementEvents& settlement, const SidebarEvents& sidebar, const EditEvents& edits) {
    using Anchors = std::vector<std::string>;
    steps = {
        makeStep("tutorial_islands_start_stable", std::nullopt, false, false, Anchors{"BUILD", "BUILD_STABLE"}),
        makeStep("tutorial_islands_finish_stable"),
        makeStep("tutorial_islands_select_lava", std::nullopt, false, false, Anchors{"EDIT", "EDIT_MATERIAL", "EDIT_LAVA"}),
        makeStep("tutorial_islands_use_lava", std::nullopt, false, false, Anchors{"building_enabled_toggle"}),
    };
    watchPlacing(settlement, Building::STABLE, 0);
    sidebar.editSelected.connect(*this, [this](const Simulation::Worlds::WorldEdit& edit) {
        if (edit.is(Simulation::Worlds::EditObject::Lava))
            advanceAt(2);
    });
    // The current position is read when the edit arrives, not when the handler is connected, so it
    // matches the step then running. At step 3 this is what ends the tutorial.
    edits.terrainAdded.connect(*this, [this](const bool&) { advanceAt(current); });
}

} // namespace Games::Components::Tutorials
