/*
 * Builds the three-step mills tutorial: an introduction ended by Next, then choosing a mill at
 * step 1 and placing it at step 2, the last in the list.
 */
#include "Games/Components/Tutorials/Mills.h"

#include "Simulation/Objects/Components/Building.h"

namespace Games::Components::Tutorials {

using Simulation::Objects::Components::Building;

Mills::Mills(const SettlementEvents& settlement) {
    using Anchors = std::vector<std::string>;
    steps = {
        makeStep("tutorial_mills_introduction", std::nullopt, true),
        makeStep("tutorial_mills_select_mill", std::nullopt, false, false, Anchors{"BUILD", "BUILD_MILL"}),
        makeStep("tutorial_mills_place_mill"),
    };
    watchPlacing(settlement, Building::MILL, 1);
}

} // namespace Games::Components::Tutorials
