#include "Games/Components/SettleScenario/Names.h"

#include <array>

namespace Games::Components::SettleScenario {

namespace {

constexpr std::array<const char*, 9> currencyNames{"NOTHING", "FOOD",  "WOOD",   "LABOUR", "GOLD",
                                                   "STONE",   "MANA",  "PEOPLE", "IRON"};
constexpr std::array<const char*, 11> buildingNames{"SETTLEMENT", "FARM",   "CURRENCY_STORE", "LUMBERJACK",
                                                    "ROAD",       "STABLE", "MINE",           "QUARRY",
                                                    "PORT",       "TEMPLE", "MILL"};

template <std::size_t N>
std::string nameIn(const std::array<const char*, N>& names, std::int32_t type) {
    return type >= 0 && std::size_t(type) < N ? names[std::size_t(type)] : "";
}

} // namespace

std::string currencyName(std::int32_t type) { return nameIn(currencyNames, type); }
std::string buildingName(std::int32_t type) { return nameIn(buildingNames, type); }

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
