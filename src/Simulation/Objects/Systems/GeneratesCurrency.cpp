/*
 * Runs the settlement's economy for one step. The standing buildings are gathered first, then
 * labour is shared out and the efficiency lines are updated, then producers harvest terrain cells
 * in order of priority, and finally output and upkeep are booked to the treasury. The stages share
 * one CurrencyRun, whose claim mask stops two buildings from harvesting the same cell. Each stage
 * reads what the ones before it wrote, so their order matters. Cells in reach and layer
 * subscriptions are kept on the building between runs.
 */
#include "Simulation/Objects/Systems/GeneratesCurrency.h"

#include "Simulation/Objects/Settlement/Config.h"
#include "Platform/Entities/Registry.h"
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/CurrencyYieldTable.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/Systems/CurrencyRun.h"
#include "Util/Assert.h"
#include "Util/Scale.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace Simulation::Objects::Systems {

namespace {

using Components::Building;
using Components::Currency;

constexpr const char* source = "Simulation/Objects/Systems/GeneratesCurrency";

// What each producing type harvests, and the most a run may give it before its production factor.
struct Producer {
    Currency::Type currency;
    double cap;
};

// A building type without an entry here is no producer and is passed over by produce.
const std::unordered_map<std::int32_t, Producer>& producers() {
    constexpr double unlimited = std::numeric_limits<double>::max();
    static const std::unordered_map<std::int32_t, Producer> table{
        {Building::FARM, {Currency::FOOD, unlimited}},   {Building::LUMBERJACK, {Currency::WOOD, unlimited}},
        {Building::STABLE, {Currency::LABOUR, unlimited}}, {Building::MINE, {Currency::IRON, 1.0}},
        {Building::QUARRY, {Currency::STONE, 1.0}}};
    return table;
}

// Built once, on first use, for the whole process.
const std::vector<std::array<float, 16>>& yieldTable() {
    static const std::vector<std::array<float, 16>> table = GeneratesCurrency::defaultYields();
    return table;
}

// Store caps after every run; labour is a rate, capped like a stock.
constexpr std::array<double, Currency::typeCount> storeCaps{0, 999, 2000, 9999, 5000, 2000, 2500, 99999, 2000};

namespace Biome = Data::Layers::Layout::Biome;
namespace BiomeIds = Data::Layers::BiomeIds;
// Both biome rows keep the id and the weight in the same channels.
static_assert(Biome::biome1Id.channel == Biome::biome2Id.channel &&
              Biome::biome1Coverage.channel == Biome::biome2Coverage.channel);

// A biome texel: the id stored as id / 255 beside its weight.
float cellYield(const Data::Array2DGeneric& layer, glm::ivec2 cell, Currency::Type currency) {
    const auto texel = texelAt<std::array<float, 4>>(layer, cell);
    // An invalid id yields 0 here, before yield would report it. Otherwise the table value is
    // weighted: 0.8 at a coverage of 0.5 gives 0.4.
    const int id = BiomeIds::fromStored(texel[std::size_t(Biome::biome1Id.channel)]);
    return BiomeIds::valid(id) ? GeneratesCurrency::yield(currency, id) * texel[std::size_t(Biome::biome1Coverage.channel)]
                               : 0.0f;
}

void gather(CurrencyRun& run) {
    auto& entities = run.registry.entities;
    for (const auto entity : entities.view<Components::Location, GeneratesCurrency, Building, Components::Meta,
                                           Currency, Components::Efficiency>()) {
        const auto& building = entities.get<Building>(entity);
        if (entities.get<Components::Meta>(entity).removed || !building.enabled)
            continue;
        run.buildings.push_back(entity);
        if (building.type == Building::SETTLEMENT)
            run.settlement = true;
        if (building.type == Building::MILL) {
            // The boost is one plus the mill's multiplier, so 0.5 is recorded as 1.5. It is read
            // before updateLines runs.
            const glm::vec2 at = groundPosition(entities.get<Components::Location>(entity));
            run.mills.push_back({at.x, at.y, building.configuredCurrency,
                                 entities.get<Components::Efficiency>(entity).multiplier() + 1.0});
        }
        // Clears the amounts of the last run. Removed or disabled buildings were skipped above and
        // keep theirs.
        entities.get<Currency>(entity) = Currency{};
    }
}

void produce(CurrencyRun& run) {
    auto& entities = run.registry.entities;
    // Sorting a copy leaves run.buildings in view order for the booking.
    auto queue = run.buildings;
    // The lowest currencyPriority harvests first and so wins contested cells; the stable sort
    // keeps view order among equals.
    std::stable_sort(queue.begin(), queue.end(), [&](auto a, auto b) {
        return entities.get<Building>(a).currencyPriority < entities.get<Building>(b).currencyPriority;
    });
    for (const auto entity : queue) {
        const auto& building = entities.get<Building>(entity);
        const auto producer = producers().find(building.type);
        if (producer == producers().end())
            continue;
        const float sum = GeneratesCurrency::productionSum(run, entity, producer->second.currency);
        // The cap applies before the building's own factor. A sum of 600 makes 1.5, which a mine
        // sees cut to 1.0 while a farm keeps it.
        const double production =
            std::min(producer->second.cap, double(sum) * double(0.0025f)) * building.config().production;
        auto& efficiency = entities.get<Components::Efficiency>(entity);
        const double multiplier = efficiency.multiplier();
        efficiency.production = {production, multiplier * production, multiplier, true, producer->second.currency};
    }
}

void book(CurrencyRun& run) {
    auto& entities = run.registry.entities;
    Currency positive, negative;
    for (const auto entity : run.buildings) {
        const auto& building = entities.get<Building>(entity);
        // Previews show what they would make and cost, but add nothing.
        const Currency output = GeneratesCurrency::outputAmounts(run, entity);
        // Upkeep has to arrive as negative amounts, since the overall delta below adds the two
        // sides.
        const Currency upkeep = GeneratesCurrency::upkeepAmounts(run, entity);
        if (building.preview)
            continue;
        for (std::size_t c = 0; c < Currency::typeCount; ++c) {
            positive.amounts[c] += output.amounts[c];
            negative.amounts[c] += upkeep.amounts[c];
        }
        positive[building.config().currency] += entities.get<Components::Efficiency>(entity).production.value2;
    }

    auto& root = run.root;
    root.positive = positive;
    root.negative = negative;
    // Flows are booked in sixtieths: a delta of 30 at a time scale of 2 adds 1 to the store in
    // this step.
    const double share = (1.0 / 60.0) * run.registry.timeScale;
    for (std::size_t c = 0; c < Currency::typeCount; ++c) {
        root.overallDelta.amounts[c] = positive.amounts[c] + negative.amounts[c];
        root.store.amounts[c] += root.overallDelta.amounts[c] * share;
    }
    // Labour does not pile up: the store shows only the present balance. This must follow the loop
    // that adds to the store and precede the clamp, which turns a balance of -15 into 0.
    root.store[Currency::LABOUR] = root.overallDelta[Currency::LABOUR];
    for (std::size_t c = 0; c < Currency::typeCount; ++c)
        root.store.amounts[c] = std::clamp(root.store.amounts[c], 0.0, storeCaps[c]);
}

} // namespace

Components::CurrencyRoot* findCurrencyRoot(Entities::Registry& entities) {
    auto view = entities.view<Components::CurrencyRoot>();
    return view.begin() == view.end() ? nullptr : &entities.get<Components::CurrencyRoot>(*view.begin());
}

// The mask is sized in world cells while productionSum claims cells of the biome layer, so both
// must use the same grid.
CurrencyRun::CurrencyRun(Registry& registry, Components::CurrencyRoot& root)
    : registry(registry), root(root),
      claimed(Util::Scale::divide(registry.world.size, registry.world.resolution)) {}

float GeneratesCurrency::yield(std::int32_t currency, std::int32_t biome) {
    const auto& table = yieldTable();
    // The sign is tested before the cast, which would turn a negative currency into a huge index.
    if (currency < 0 || std::size_t(currency) >= table.size()) {
        Util::assertTrue(false, "currency out of bounds", source, 81);
        return 0.0f;
    }
    if (!BiomeIds::valid(biome)) {
        Util::assertTrue(false, "biome out of bounds", source, 87);
        return 0.0f;
    }
    return table[currency][biome];
}

std::vector<std::array<float, 16>> GeneratesCurrency::defaultYields() { return makeCurrencyYieldTable(); }

// Empty cells are the signal for productionSum to collect them again on its next call.
void GeneratesCurrency::resetCells() { cells.clear(); }

// Every type needs both biome rows; mines, quarries and mills each add one further layer.
void GeneratesCurrency::subscribe(DataCache& dataCache, std::int32_t buildingType) {
    namespace Layout = Data::Layers::Layout;
    subscriptions.push_back(dataCache.subscribe("biome", Biome::biome1Id.row, {0, 0}));
    subscriptions.push_back(dataCache.subscribe("biome", Biome::biome2Id.row, {0, 0}));
    if (buildingType == Building::MINE)
        subscriptions.push_back(dataCache.subscribe("temperature", Layout::Temperature::yearlyAverage.row, {0, 0}));
    else if (buildingType == Building::QUARRY)
        subscriptions.push_back(dataCache.subscribe("rainfall", Layout::Rainfall::totalRainfall.row, {0, 0}));
    else if (buildingType == Building::MILL)
        subscriptions.push_back(dataCache.subscribe("water", Layout::Water::flows0.row, {0, 0}));
}

void GeneratesCurrency::collectCells(const Data::Array2DGeneric& layer, glm::vec2 position, double radius) {
    const int scale = layer.resolution;
    // Radius 100 at resolution 32 gives a reach of 3 cells and a squared limit of about 9.77: the
    // cell at (-3, 0) counts with 9, the one at (-3, -1) fails with 10. A radius below the
    // resolution gives a reach of 0 and no cells.
    const int reach = int(radius / scale);
    const glm::ivec2 centre(Util::Scale::divideF(position, scale));
    const double limit = radius * radius / double(scale * scale);
    // Half-open: the column and row at +reach and the layer's last ones never count.
    const int x0 = std::max(centre.x - reach, 0), x1 = std::min(centre.x + reach, layer.size.x - 1);
    const int y0 = std::max(centre.y - reach, 0), y1 = std::min(centre.y + reach, layer.size.y - 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float dx = float(x - centre.x), dy = float(y - centre.y);
            if (dx * dx + dy * dy <= limit)
                cells.emplace_back(x, y);
        }
}

float GeneratesCurrency::productionSum(CurrencyRun& run, Entities::Registry::Id entity, std::int32_t currency) {
    auto& dataCache = *run.registry.dataCache;
    const auto* layer0 = dataCache.get("biome", 0, Biome::biome1Id.row, {0, 0});
    const auto* layer1 = dataCache.get("biome", 0, Biome::biome2Id.row, {0, 0});
    // Until both layers are there the building makes nothing and claims no cells.
    if (!layer0 || !layer1)
        return 0.0f;
    auto& entities = run.registry.entities;
    auto& generates = entities.get<GeneratesCurrency>(entity);
    // Cells are gathered from the first layer and used for both, so the two must have the same
    // layout. A building with no cell in reach searches again on each call.
    if (generates.cells.empty())
        generates.collectCells(*layer0, groundPosition(entities.get<Components::Location>(entity)),
                               entities.get<Building>(entity).radius);
    float sum = 0.0f;
    for (const auto& cell : generates.cells) {
        // A cell already harvested this run yields nothing more.
        if (run.claimed.testAndSet(cell))
            continue;
        // The cell is already claimed by now, so even one that yields nothing to this building is
        // lost to later ones. Two biomes add up: 0.8 at 0.6 and 0.5 at 0.4 give 0.68.
        const float value = cellYield(*layer0, cell, Currency::Type(currency)) +
                            cellYield(*layer1, cell, Currency::Type(currency));
        sum += std::clamp(value, 0.0f, 1.0f);
    }
    return sum;
}

void GeneratesCurrency::run(Registry& registry) {
    auto* root = findCurrencyRoot(registry.entities);
    if (!root)
        return;
    CurrencyRun run(registry, *root);
    gather(run);
    // Without a settlement nothing is booked: the treasury keeps its old flows and stock, though
    // gather has already cleared the buildings' amounts.
    if (!run.settlement)
        return;
    // This is the labour income booked by the previous run, as book replaces it only at the end of
    // this one.
    const double supply = run.root.positive[Currency::LABOUR];
    allocateLabour(registry.entities, run.buildings, supply, false);
    allocateLabour(registry.entities, run.buildings, supply, true);
    for (const auto entity : run.buildings)
        updateLines(run, entity);
    // Subscriptions are made on a building's first run and again after it was copied, since a copy
    // starts without them.
    for (const auto entity : run.buildings) {
        auto& generates = registry.entities.get<GeneratesCurrency>(entity);
        if (generates.subscriptions.empty())
            generates.subscribe(*registry.dataCache, registry.entities.get<Building>(entity).type);
    }
    // Harvesting needs the updated multipliers, and booking needs the production stored here.
    produce(run);
    book(run);
}

} // namespace Simulation::Objects::Systems
