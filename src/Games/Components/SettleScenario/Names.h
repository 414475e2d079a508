#pragma once

#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"

#include <cstdint>
#include <string>

namespace Games::Components::SettleScenario {

using CurrencyType = Simulation::Objects::Components::Currency::Type;
using BuildingType = Simulation::Objects::Components::Building::Type;

// The enumerator names that fill the scenario's text keys and picture paths
// ("building_{}", "currency_{}", "images/currency_{}.png"); empty outside the tables.
std::string currencyName(std::int32_t type);
std::string buildingName(std::int32_t type);

// Colour classes of the text colours: 0 white, 1 green, 2 yellow, 3 orange, 4 red.
// An efficiency of exactly 1 is plain; less draws attention the lower it is.
int multiplierColour(double multiplier);
// A distance factor: green while short, red once four times as far.
int distanceColour(double factor);
// What a building's panel says under its distance about the path's steps
// over water and over steep ground; empty when there are none.
std::string distanceExplanation(int waterSteps, int steepSteps);

} // namespace Games::Components::SettleScenario
