#include "Games/Components/SettleScenario/Names.h"


namespace Games::Components::SettleScenario {

std::string currencyName(std::int32_t type) {
    return std::string(Simulation::Objects::Components::Currency::typeName(type));
}

std::string buildingName(std::int32_t type) {
    return std::string(Simulation::Objects::Components::Building::typeName(type));
}

int multiplierColour(double multiplier) {
    if (multiplier == 1.0)
        return 0;
    if (multiplier >= 0.8)
        return 2;
    return multiplier >= 0.5 ? 3 : 4;
}

int distanceColour(double factor) {
    if (factor < 1.25)
        return 1;
    if (factor < 2.0)
        return 2;
    return factor < 4.0 ? 3 : 4;
}

} // namespace Games::Components::SettleScenario
