/*
 * Builds a four-step lesson in which a temple is chosen, placed and then switched, ending on
 * settlement signals.
 */
#include "Games/Components/Tutorials/Temple.h"

#include "Simulation/Objects/Components/Building.h"

namespace Games::Components::Tutorials {

using Simulation::Objects::Components::Building;

Temple::Temple(const SettlementEvents& settlement) {
    using Anchors = std::vector<std::string>;
    steps = {
        makeStep("tutorial_temple_introduction", std::nullopt, true),
        makeStep("tutorial_temple_select_temple", std::nullopt, false, false, Anchors{"BUILD", "BUILD_TEMPLE"}),
        makeStep("tutorial_temple_place_temple"),
        makeStep("tutorial_temple_turn_off", std::nullopt, false, false, Anchors{"building_enabled_toggle"}),
    };
    watchPlacing(settlement, Building::TEMPLE, 1);
    // Step 3 is the last, so this finishes the tutorial. The signal's value is ignored: switching
    // either way counts.
    settlement.buildingEnabledChanged.connect(*this, [this](const bool&) { advanceAt(3); });
}

} // namespace Games::Components::Tutorials
