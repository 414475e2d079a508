#include "Simulation/Objects/CurrencyYieldTable.h"

namespace Simulation::Objects {

std::vector<std::array<float, 16>> makeCurrencyYieldTable() {
    constexpr int food = 1, wood = 2, labour = 3, stone = 5, iron = 8;
    std::vector<std::array<float, 16>> table(9, std::array<float, 16>{});
    table[food] = {0.7f, 0.35f, 1.0f, 0.7f, 0.5f, 0.6f, 0.225f, 0.03f, 0.85f, 0.45f, 0, 0, 0, 0, 0, 0};
    table[wood] = {0.55f, 1.0f, 0.4f, 0.5f, 0, 0.2f, 0.25f, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0};
    table[labour] = {0.25f, 0.05f, 0.15f, 0.5f, 1.25f, 2.0f, 0, 0.1f, 1.25f, 0.1f, 0, 0, 0, 0, 1.0f, 0};
    table[stone][10] = 1.0f;
    table[iron][10] = 1.0f;
    return table;
}

} // namespace Simulation::Objects
