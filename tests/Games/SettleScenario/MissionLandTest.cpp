// A mission's land holds what its lessons ask for. The settlements lesson
// asks the player to set the lumberjack down near the trees, from the view
// the mission opens on, over its settlement: the shipped map, loaded as the
// campaign loads it, grows trees by the game's own plant passes within a
// lumberjack's reach of the settlement, and a lumberjack set down by them is
// booked wood by the real currency system. The window test of the campaign
// sees those trees drawn from the mission's first view.
#include "Games/Components/SettleScenario/Building.h"
#include "Simulation/Worlds/Generators/MachineLimits.h"
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Objects/Settlement/Config.h"
#include "Simulation/Objects/SettlementWorld.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/Serialisation/Generator.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/World.h"
#include "Support/GLTest.h"
#include "Util/Cameras/TerrainCameraSettings.h"
#include "Util/Config.h"
#include "Util/PerformanceSettings.h"

#include <glm/geometric.hpp>

#include <optional>

namespace {

namespace Serialisation = Simulation::Worlds::Serialisation;
namespace Layout = Simulation::Data::Layers::Layout;
using Simulation::Objects::Components::Building;
using Simulation::Objects::Components::Currency;
using Simulation::Objects::Systems::GeneratesCurrency;

class MissionLand : public GLTest {};

TEST_F(MissionLand, TheSettlementsLessonFindsTreesNearItsSettlementAndALumberjackThereCutsWood) {
    auto loaded = Serialisation::load(Util::Config::assetsPath() / "scenarios" / "settlements.dhs",
                                      Serialisation::ReadMode::Full,
                                      Simulation::Worlds::Generators::MachineLimits::ofThisMachine());
    ASSERT_TRUE(loaded.scenario);
    ASSERT_FALSE(loaded.scenario->buildings.empty());
    ASSERT_EQ(loaded.scenario->buildings.front().type, Building::SETTLEMENT);
    const glm::vec3 settlement = loaded.scenario->buildings.front().position;
    const glm::vec2 site(settlement.x, settlement.z);
    const float reach = float(Games::Components::SettleScenario::buildingConfig(Building::LUMBERJACK, 1).radius);
    const Serialisation::SaveData record = loaded.world;
    auto world = Serialisation::Generator(std::move(loaded.world)).createWorld();
    // A save keeps its grids in cells; the map spans its resolution in units a cell.
    const float unitsPerCell = float(world->config.setup.resolution);

    // The mission opens looking at its settlement, from near enough that
    // the game's default graphics settings draw the trees there whole:
    // further off, no tree billboard stands by the settlement at all.
    const auto& view = loaded.scenario->cameraSettings;
    const float ground = record.landHeights.at(glm::ivec2(site / unitsPerCell));
    const glm::vec3 back = Controls::TerrainCameraSettings::backVector(view.yaw, view.pitch);
    const glm::vec3 lookedAt = view.eyePosition - back * ((view.eyePosition.y - ground) / back.y);
    EXPECT_LT(glm::distance(glm::vec2(lookedAt.x, lookedAt.z), site), reach / 4.0f);
    Util::PerformanceSettings defaults;
    defaults.recompute();
    EXPECT_LE(glm::distance(view.eyePosition, glm::vec3(site.x, ground, site.y)),
              defaults.biomeTreeBillboardBoundary.end + 1.0f);

    // The trees the plant passes grow, in every chunk of the trees store the
    // lumberjack's reach touches: the nearest to the settlement.
    auto& updates = *world->updateService;
    const int treeResolution = *updates.getStores().at("trees")->getResolutions().rbegin();
    const glm::ivec2 chunk = updates.getStores().at("trees")->getSize();
    const glm::ivec2 first = glm::max(glm::ivec2(glm::floor((site - reach) / glm::vec2(chunk))), glm::ivec2(0));
    const glm::ivec2 last = glm::ivec2(glm::floor((site + reach) / glm::vec2(chunk)));
    int trees = 0;
    std::optional<glm::vec2> nearest;
    for (int cy = first.y; cy <= last.y; ++cy)
        for (int cx = first.x; cx <= last.x; ++cx) {
            const glm::ivec2 origin = glm::ivec2(cx, cy) * chunk;
            if (origin.x >= world->size.x * world->config.setup.resolution ||
                origin.y >= world->size.y * world->config.setup.resolution)
                continue;
            const auto layer = updates.findOrUpdateSync("trees", treeResolution, origin);
            ASSERT_TRUE(layer);
            const Simulation::Data::Array2D<std::array<float, 4>> rows(layer->readRow(0));
            const glm::vec2 unitsPerTexel = glm::vec2(chunk) / glm::vec2(rows.size);
            for (int y = 0; y < rows.size.y; ++y)
                for (int x = 0; x < rows.size.x; ++x) {
                    if (rows.at({x, y})[std::size_t(Layout::Plants::plant.channel)] == 0.0f)
                        continue;
                    const glm::vec2 at = glm::vec2(origin) + (glm::vec2(x, y) + 0.5f) * unitsPerTexel;
                    const float d = glm::distance(at, site);
                    if (d > reach)
                        continue;
                    ++trees;
                    if (!nearest || d < glm::distance(*nearest, site))
                        nearest = at;
                }
        }
    ASSERT_GT(trees, 50) << "trees within " << reach << " units of the settlement at " << site.x << ", " << site.y;

    // A lumberjack set down at the trees nearest the settlement, with the
    // settlement's hands to work it, over the map's own biomes.
    const glm::ivec2 cells = record.biomes[0].id.size;
    Simulation::Objects::SettlementWorld economy(cells.x);
    economy.addRoot();
    for (int row = 0; row < 2; ++row) {
        auto texels = std::make_unique<Simulation::Data::Array2D<std::array<std::uint8_t, 4>>>(cells, 1);
        for (int y = 0; y < cells.y; ++y)
            for (int x = 0; x < cells.x; ++x)
                texels->at({x, y}) = {std::uint8_t(std::lround(record.biomes[row].id.at({x, y}) * 255.0f)),
                                      std::uint8_t(std::lround(record.biomes[row].coverage.at({x, y}) * 255.0f)), 0,
                                      0};
        economy.registry.dataCache->store("biome", 0, row, {0, 0}, std::move(texels));
    }
    economy.addBuilding(Building::SETTLEMENT, site / unitsPerCell);
    economy.treasury().positive[Currency::LABOUR] = 10.0;
    const auto lumberjack = economy.addBuilding(Building::LUMBERJACK, *nearest / unitsPerCell);
    economy.building(lumberjack).radius = reach / unitsPerCell;
    GeneratesCurrency::run(economy.registry);
    const auto& production = economy.efficiency(lumberjack).production;
    EXPECT_TRUE(production.valid);
    EXPECT_EQ(production.currency, Currency::WOOD);
    EXPECT_GT(production.value2, 0.0) << "the lumberjack is booked wood";
    Games::Components::SettleScenario::Building shown({nearest->x, 0.0f, nearest->y}, glm::ivec2(*nearest / unitsPerCell),
                                                      Building::LUMBERJACK);
    shown.entity = std::uint64_t(lumberjack);
    shown.preview = false;
    shown.setEfficiency(economy.efficiency(lumberjack));
    EXPECT_TRUE(shown.isWorking());
}

} // namespace
