/*
 * Builds the desert tutorial as a fixed list of eight steps and connects the game signals that end
 * them. The numbers given to the handlers are zero-based positions in that list, so adding or
 * moving a step means renumbering them. Steps 0, 3 and 4 have no signal here and wait for the Next
 * button.
 */
#include "Games/Components/Tutorials/Desert.h"

#include "Simulation/Objects/Components/Building.h"

namespace Games::Components::Tutorials {

using Simulation::Objects::Components::Building;

Desert::Desert(const SettlementEvents& settlement, const SidebarEvents& sidebar, const EditEvents& edits) {
    using Anchors = std::vector<std::string>;
    steps = {
        makeStep("tutorial_desert_intro", std::nullopt, true),
        makeStep("tutorial_desert_start_edit_rainfall", std::nullopt, false, false, Anchors{"SETTINGS", "SETTINGS_RAINFALL"}),
        makeStep("tutorial_desert_finish_edit_rainfall"),
        makeStep("tutorial_desert_rainfall_explanation", std::nullopt, true),
        makeStep("tutorial_desert_quarry_explanation", std::nullopt, true),
        makeStep("tutorial_desert_start_place_quarry", std::nullopt, false, false, Anchors{"BUILD", "BUILD_QUARRY"}),
        makeStep("tutorial_desert_finish_place_quarry"),
        makeStep("tutorial_desert_turn_off_quarry", std::nullopt, false, false, Anchors{"building_enabled_toggle"}),
    };
    sidebar.rainfallPresetSelected.connect(*this, [this](const int&) { advanceAt(1); });
    edits.terrainAdded.connect(*this, [this](const bool&) { advanceAt(2); });
    // One number covers a pair of steps: 5 asks for the quarry to be chosen, 6 for it to be
    // placed.
    watchPlacing(settlement, Building::QUARRY, 5);
    settlement.buildingEnabledChanged.connect(*this, [this](const bool&) { advanceAt(7); });
}

} // namespace Games::Components::Tutorials
