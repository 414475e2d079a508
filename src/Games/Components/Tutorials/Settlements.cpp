/*
 * Builds the twelve-step settlements tutorial, which walks through placing two buildings, the
 * currencies, the simulation speed and the scenario's details. Steps 0, 3, 4, 5, 8 and 11 explain
 * something and wait for Next; the rest are tied to signals by position. Inserting a step
 * therefore means raising every later number passed below.
 */
#include "Games/Components/Tutorials/Settlements.h"

#include "Simulation/Objects/Components/Building.h"

namespace Games::Components::Tutorials {

using Simulation::Objects::Components::Building;

Settlements::Settlements(const SettlementEvents& settlement, const ToolbarEvents& toolbar) {
    using Anchors = std::vector<std::string>;
    steps = {
        makeStep("tutorial_settlements_intro", std::nullopt, true),
        makeStep("tutorial_settlements_start_place_lumberjack", std::nullopt, false, false, Anchors{"BUILD", "BUILD_LUMBERJACK"}),
        makeStep("tutorial_settlements_finish_place_lumberjack"),
        makeStep("tutorial_settlements_highlight_wood", std::nullopt, true, false, Anchors{"CURRENCY_WOOD"}),
        makeStep("tutorial_settlements_highlight_labour", std::nullopt, true, false, Anchors{"CURRENCY_LABOUR"}),
        makeStep("tutorial_settlements_highlight_mana", std::nullopt, true, false, Anchors{"CURRENCY_MANA"}),
        makeStep("tutorial_settlements_start_place_farm", std::nullopt, false, false, Anchors{"BUILD", "BUILD_FARM"}),
        makeStep("tutorial_settlements_finish_place_farm"),
        makeStep("tutorial_settlements_highlight_people", std::nullopt, true, false, Anchors{"CURRENCY_PEOPLE"}),
        makeStep("tutorial_settlements_speed_up", std::nullopt, false, false, Anchors{"SimulationSpeed"}),
        makeStep("tutorial_settlements_show_scenario_objective", std::nullopt, false, false, Anchors{"ScenarioToolbar"}),
        makeStep("tutorial_settlements_completed_message", std::nullopt, true),
    };
    watchPlacing(settlement, Building::LUMBERJACK, 1);
    // The farm pair sits at 6 and 7, after the lumberjack pair at 1 and 2 and three currency
    // steps.
    watchPlacing(settlement, Building::FARM, 6);
    toolbar.speedChanged.connect(*this, [this](const int& speed) {
        // Choosing speed 1 does not count as speeding up; 2 or more does, whatever the speed was
        // before.
        if (speed > 1)
            advanceAt(9);
    });
    settlement.scenarioDetailsShown.connect(*this, [this](const bool&) { advanceAt(10); });
}

} // namespace Games::Components::Tutorials
