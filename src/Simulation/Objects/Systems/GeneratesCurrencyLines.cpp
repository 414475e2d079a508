/*
 * Fills the Efficiency lines that say how well a building works, and shares out labour between
 * buildings. updateLines is the entry point for one building: it reads the labour allocated to it,
 * its level, the mills and the stores, then picks one special line by building type from map
 * layers or terrain height. allocateLabour has to run before updateLines for the labour line to
 * show the current share. upkeepLine in turn depends on the cost lines that upkeepAmounts wrote. A
 * line that does not apply is marked invalid rather than removed, and its other fields may hold
 * old values.
 */
#include "Simulation/Objects/Systems/GeneratesCurrency.h"

#include "Simulation/Objects/Settlement/Config.h"
#include "Platform/Entities/Registry.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/HeightCache.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/Systems/CurrencyRun.h"
#include "Util/Scale.h"

#include <algorithm>
#include <map>

namespace Simulation::Objects::Systems {

namespace {

using Components::Building;
using Components::Currency;
using Components::EfficiencyLine;

// Sets what a line shows and gives; the line keeps its currency.
void show(EfficiencyLine& line, double value1, double value2, double efficiency) {
    line.value1 = value1;
    line.value2 = value2;
    line.efficiency = efficiency;
    line.valid = true;
}

// A special line whose layer has not arrived yet shows this and gives nothing.
void showMissing(EfficiencyLine& line) { show(line, -999.0, 0.0, 0.0); }

// Turns a ground position into a layer cell; the conversion to integers drops the fraction.
glm::ivec2 cellOf(const Data::Array2DGeneric& layer, glm::vec2 position) {
    return glm::ivec2(Util::Scale::divideF(position, layer.resolution));
}

// An allocation of 3 for a need of 4 gives 0.75. A building that needs no labour takes the other
// branch, which avoids dividing by zero and leaves the line neutral at efficiency 1 but invalid.
void labourLine(EfficiencyLine& line, double allocated, double need) {
    if (need > 0.0) {
        show(line, allocated, need, std::clamp(allocated / need, 0.0, 1.0));
    } else {
        line.efficiency = 1.0;
        line.valid = false;
    }
}

void millLine(EfficiencyLine& line, const CurrencyRun& run, glm::vec2 position, Currency::Type produced) {
    // Cleared first, so a building that no mill reaches any more loses its boost. The old numbers
    // stay in the line, so valid must be checked before they are used.
    line.valid = false;
    // The reach comes from the level 1 config, whatever level the mill has.
    const double reach = Games::Components::SettleScenario::buildingConfig(Building::MILL, 1).radius;
    // The last mill in reach that works for this currency decides.
    for (const auto& mill : run.mills) {
        // The ground position is two-dimensional: its y is the world's z. Height plays no part in
        // the reach.
        const float dx = position.x - mill.x, dz = position.y - mill.z;
        if (mill.currency == produced && dx * dx + dz * dz < reach * reach)
            show(line, mill.boost, 0.0, mill.boost);
    }
}

// Upkeep the stores ran out of last run only partly gets paid, and the
// building works the worse for it.
void upkeepLine(EfficiencyLine& line, const Components::Efficiency& efficiency,
                const Components::CurrencyRoot& root) {
    // sum is the upkeep really paid and total the upkeep due, both negative like the cost lines
    // they come from. product is the efficiency.
    double total = 0.0, sum = 0.0, product = 1.0;
    bool counted = false;
    for (const auto* cost : {&efficiency.upkeepCost1, &efficiency.upkeepCost2}) {
        if (!cost->valid)
            continue;
        counted = true;
        const auto c = cost->currency;
        total += cost->value2;
        double factor = 1.0;
        // Both conditions must hold: a shrinking store that still has something in it pays in
        // full. With an empty store, an income of 3 and an outflow of 4, the factor is 0.75.
        if (root.overallDelta[c] < 0.0 && root.store[c] <= 0.0)
            factor = std::clamp(root.positive[c] / -root.negative[c], 0.0, 1.0);
        sum += cost->value2 * factor;
        // Shortages multiply: two costs that are each half paid leave an efficiency of 0.25, not
        // 0.5.
        product *= factor;
    }
    if (counted) {
        show(line, sum, total, std::clamp(product, 0.0, 1.0));
    } else {
        // A building without upkeep is not held back, but has nothing to show.
        line.efficiency = 1.0;
        line.valid = false;
    }
}

} // namespace

// Shares supply among the buildings without giving one more than it needs. With previews set, real
// and preview buildings compete together but only the previews are written, so a preview shows the
// share it would get while the real allocations stay put. Without it, previews neither compete nor
// change.
void GeneratesCurrency::allocateLabour(Entities::Registry& entities, const std::vector<Entities::Registry::Id>& list,
                                       double supply, bool previews) {
    std::multimap<double, Entities::Registry::Id> byNeed;
    for (const auto entity : list) {
        const auto& building = entities.get<Building>(entity);
        if (previews || !building.preview)
            byNeed.emplace(building.labourNeed(), entity);
    }
    // Fill every building up to a common level, the smallest needs first, as
    // far as the supply reaches.
    double level = 0.0;
    // Needs of 2, 4 and 6 with a supply of 9: raising all three to 2 costs 6 and leaves 3. Raising
    // the other two to 4 would cost 4, so the level rises by 3 / 2 to 3.5 and the shares are 2,
    // 3.5 and 3.5. A supply of zero or less skips the loop, so the level stays 0.
    for (auto at = byNeed.begin(); supply > 0.0 && at != byNeed.end();) {
        // Everyone from here on still needs more than the current level, so each step of the level
        // is paid once for each of them.
        const double count = double(std::distance(at, byNeed.end()));
        const double need = at->first;
        const double cost = (need - level) * count;
        if (supply < cost) {
            level += supply / count;
            break;
        }
        supply -= cost;
        level = need;
        // Skips all buildings with this same need; they were already paid for through count.
        at = byNeed.upper_bound(need);
    }
    for (const auto entity : list) {
        auto& building = entities.get<Building>(entity);
        // The min gives small needs their full amount and the rest the common level.
        if (building.preview == previews)
            building.allocatedLabour = std::min(level, building.labourNeed());
    }
}

// Colder is better: 32 degrees or more gives 0, 8 degrees gives 0.5, and -16 or less gives 1.
// While the layer is absent the efficiency is 0.
void GeneratesCurrency::temperatureLine(EfficiencyLine& line, const DataCache& dataCache, glm::vec2 position) {
    namespace Temperature = Data::Layers::Layout::Temperature;
    const auto* layer = dataCache.get("temperature", 0, Temperature::yearlyAverage.row, {0, 0});
    if (!layer)
        return showMissing(line);
    const auto texel = texelAt<std::array<std::uint8_t, 2>>(*layer, cellOf(*layer, position));
    // The year's average: a building works the whole year round.
    const double temperature =
        (double(texel[std::size_t(Temperature::yearlyAverage.channel)]) - Temperature::zeroByte) *
        Temperature::degreesPerByte;
    show(line, temperature, 0.0, std::clamp((32.0 - temperature) / 48.0, 0.0, 1.0));
}

void GeneratesCurrency::rainfallLine(EfficiencyLine& line, const DataCache& dataCache, glm::vec2 position) {
    namespace Rainfall = Data::Layers::Layout::Rainfall;
    const auto* layer = dataCache.get("rainfall", 0, Rainfall::totalRainfall.row, {0, 0});
    if (!layer)
        return showMissing(line);
    const auto texel = texelAt<std::array<std::uint16_t, 2>>(*layer, cellOf(*layer, position));
    // Brings the 16-bit value to the range 0 to 1. The drier the better: 0 gives full efficiency,
    // 0.125 gives half, and 0.25 or more gives none.
    const double rainfall = texel[std::size_t(Rainfall::totalRainfall.channel)] / 65535.0;
    show(line, rainfall, 0.0, std::clamp(1.0 - 4.0 * rainfall, 0.0, 1.0));
}

void GeneratesCurrency::heightLine(EfficiencyLine& line, HeightCache& heightCache, glm::vec2 position) {
    const double height = heightCache.heights(position.x, position.y).x;
    // Higher ground is better: 200 gives 0, 900 gives 0.5, and 1600 or more gives 1.
    const double share = std::clamp((height - 200.0) / 1400.0, 0.0, 1.0);
    show(line, share, 0.0, share);
}

void GeneratesCurrency::waterLine(EfficiencyLine& line, const DataCache& dataCache, glm::vec2 position) {
    namespace Water = Data::Layers::Layout::Water;
    const auto* layer = dataCache.get("water", 0, Water::flows0.row, {0, 0});
    if (!layer) {
        // Unlike the other special lines, an absent layer makes this one invalid instead of
        // showing the missing value.
        line.valid = false;
        return;
    }
    // The flow through a cross of 33 cells around the mill: along the row the
    // flows 0 and 2, along the column 1 and 3; the strongest one counts.
    static_assert(Water::flows1.row == Water::flows0.row && Water::flows2.row == Water::flows0.row &&
                  Water::flows3.row == Water::flows0.row);
    // One layer row is fetched and each texel read from it must hold all four flows, which is what
    // the assertion above guards.
    constexpr std::array<std::size_t, 4> channel{std::size_t(Water::flows0.channel), std::size_t(Water::flows1.channel),
                                              std::size_t(Water::flows2.channel), std::size_t(Water::flows3.channel)};
    const glm::ivec2 cell = cellOf(*layer, position);
    // Cut off at the layer's edges, so near an edge the window is smaller and fewer cells add to
    // the sums.
    const int x0 = std::max(cell.x - 16, 0), y0 = std::max(cell.y - 16, 0);
    const int x1 = std::max(std::min(cell.x + 16, layer->size.x - 1), 0);
    const int y1 = std::max(std::min(cell.y + 16, layer->size.y - 1), 0);
    std::array<double, 4> sums{};
    for (int x = x0; x < x1; ++x) {
        // The row is the middle of the cut window, not always the mill's own: with cell.y at 5 the
        // window runs from 0 to 21 and row 10 is read.
        const auto texel = texelAt<std::array<float, 4>>(*layer, {x, (y0 + y1) / 2});
        sums[0] += texel[channel[0]];
        sums[2] += texel[channel[2]];
    }
    for (int y = y0; y < y1; ++y) {
        const auto texel = texelAt<std::array<float, 4>>(*layer, {(x0 + x1) / 2, y});
        sums[1] += texel[channel[1]];
        sums[3] += texel[channel[3]];
    }
    // Summed flow is not capped, so a strong river gives an efficiency above 1; a sum of 12 gives
    // about 1.2.
    const double flow = double(0.1f) * *std::max_element(sums.begin(), sums.end());
    show(line, flow, 0.0, flow);
}

void GeneratesCurrency::updateLines(const CurrencyRun& run, Entities::Registry::Id entity) {
    auto& entities = run.registry.entities;
    const auto& building = entities.get<Building>(entity);
    const auto& config = building.config();
    auto& efficiency = entities.get<Components::Efficiency>(entity);
    const glm::vec2 position = groundPosition(entities.get<Components::Location>(entity));

    labourLine(efficiency.labour, building.allocatedLabour, building.labourNeed());
    show(efficiency.level, building.level, config.maxLevel, config.levelMultiplier);
    millLine(efficiency.mill, run, position, config.currency);
    // Reads the upkeep cost lines of this same component, so they must be filled in before.
    upkeepLine(efficiency.upkeepEfficiency, efficiency, run.root);

    switch (building.type) {
    case Building::MINE:
        temperatureLine(efficiency.special, *run.registry.dataCache, position);
        break;
    case Building::QUARRY:
        rainfallLine(efficiency.special, *run.registry.dataCache, position);
        break;
    case Building::TEMPLE:
        heightLine(efficiency.special, *run.registry.heightCache, position);
        break;
    case Building::MILL:
        waterLine(efficiency.special, *run.registry.dataCache, position);
        break;
    // Other types have no special line to work out; theirs is left untouched.
    default:
        break;
    }
}

} // namespace Simulation::Objects::Systems
