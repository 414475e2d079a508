// The biome pass's ids read by the settlement's harvest: the pass runs on
// hand-made climates, its two biome rows go into the objects' data cache as
// the layer's bytes, and the buildings harvest them through the currency
// system. What each climate's biome gives is said here by the climate, so
// renumbering either the pass's biomes or the yield table alone shows.
#include "Simulation/Data/ClimateWorld.h"
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Objects/Settlement/Config.h"
#include "Simulation/Objects/SettlementWorld.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

namespace {

using namespace ClimateWorldSupport;
using Simulation::Objects::SettlementWorld;
using Simulation::Objects::Components::Building;
using Simulation::Objects::Components::Currency;
namespace BiomeIds = Simulation::Data::Layers::BiomeIds;
namespace Biome = Simulation::Data::Layers::Layout::Biome;

class BiomeYieldSeam : public GLTest {};

// What a building gets from a fully covered cell of the climate's biome;
// the pass leaves a sliver of each cell to its second biome.
struct Harvest {
    Climate climate;
    Building::Type building;
    double perCell;
};

TEST_F(BiomeYieldSeam, EachClimatesBiomeFeedsTheBuildingsItShould) {
    const std::vector<Harvest> cases{
        {{"mild and dry: temperate grassland", 12.0f, 500.0f}, Building::FARM, 0.5},
        {{"mild and dry: temperate grassland", 12.0f, 500.0f}, Building::LUMBERJACK, 0.0},
        {{"ice: glacier", -15.0f, 300.0f, 0, 0, true}, Building::FARM, 0.0},
        {{"mild and wet: temperate forest", 12.0f, 1000.0f}, Building::LUMBERJACK, 0.55},
        {{"mild and wet: temperate forest", 12.0f, 1000.0f}, Building::FARM, 0.7},
        {{"cool and wet: boreal forest", 0.0f, 800.0f}, Building::LUMBERJACK, 1.0},
        {{"mild and wet: temperate forest", 12.0f, 1000.0f}, Building::MINE, 0.0},
        {{"hot and wet: jungle", 26.0f, 2200.0f}, Building::FARM, 1.0},
        {{"deep water: ocean", 15.0f, 800.0f, 10.0f}, Building::FARM, 0.0},
        // Quarries and mines dig where the rock lies bare: ridges too steep
        // and high for soil to stay, not wooded hillsides.
        {{.what = "high ridge: bare rock", .celsius = 8.0f, .millimetres = 1200.0f, .land = 700.0f, .slope = 0.7f},
         Building::QUARRY, 1.0},
        {{.what = "high ridge: bare rock", .celsius = 8.0f, .millimetres = 1200.0f, .land = 700.0f, .slope = 0.7f},
         Building::MINE, 1.0},
        {{.what = "wooded hillside: temperate forest", .celsius = 12.0f, .millimetres = 1200.0f, .land = 100.0f,
          .slope = 0.5f},
         Building::QUARRY, 0.0},
    };
    std::vector<Climate> stripes;
    for (const Harvest& harvest : cases)
        stripes.push_back(harvest.climate);
    constexpr int side = 96; // a stripe of eight cells a case
    ClimateWorld climates({side, side});
    writeClimateStripes(climates, stripes);
    climates.run("biome");

    SettlementWorld world(side);
    world.addRoot();
    world.addBuilding(Building::SETTLEMENT, {1.0f, 80.0f});
    using Texels = Bytes<4>;
    const auto firsts = climates.readAs<std::array<std::uint8_t, 4>>("biome", Biome::biome1Id.row);
    for (const int row : {Biome::biome1Id.row, Biome::biome2Id.row})
        world.registry.dataCache->store("biome", 0, row, {0, 0},
                                        std::make_unique<Texels>(climates.readAs<std::array<std::uint8_t, 4>>(
                                            "biome", unsigned(row))));
    std::vector<Entities::Entity> buildings;
    for (std::size_t i = 0; i < cases.size(); ++i)
        buildings.push_back(world.addBuilding(cases[i].building, {float(8 * i + 4), 32.0f}));
    Simulation::Objects::Systems::GeneratesCurrency::run(world.registry);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int id = firsts.at({int(8 * i + 4), 32})[std::size_t(Biome::biome1Id.channel)];
        const auto& cells = world.registry.entities.get<Simulation::Objects::Systems::GeneratesCurrency>(buildings[i]).cells;
        ASSERT_FALSE(cells.empty()) << cases[i].climate.what;
        // The harvest of a run is the cells' sum x 0.0025 x the building's factor.
        const double perCell = world.efficiency(buildings[i]).production.value1 /
                               (double(cells.size()) * double(0.0025f) * world.building(buildings[i]).config().production);
        EXPECT_NEAR(perCell, cases[i].perCell, 0.03)
            << cases[i].climate.what << ", " << Building::names[std::size_t(cases[i].building)] << " (the pass made "
            << BiomeIds::nameOf(id) << ")";
    }
}

} // namespace
