// The water store's own textures drawn by the terrain's water mesh: a pool
// in the valley of the hills-and-valley scene, settled by a few steps of the
// water passes, seen obliquely (build/screenshots/water.png).
#include "WaterWorld.h"

#include "Graphics/Terrain/CoverScene.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Terrain/WaterMeshPool.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using namespace WaterWorldSupport;

// Two by two chunks cover the map. The mesh pools take chunkCells + 1 because 128 cells in a row
// have 129 grid points.
constexpr int worldSize = 256, chunkCells = 128;

class WaterSurface : public GLTest {};

// Describes one row of a simulation layer, four channels in one texture, in the form the terrain
// meshes read. It is called after the last step, so the mesh draws the same settled water that is
// read back for the checks.
Graphics::Terrain::DataTexture storeRow(Simulation::Data::Layers::Layer& layer, unsigned row) {
    Graphics::Terrain::DataTexture answer;
    answer.texture = layer.getGPUData()->textures[row].texture;
    answer.size = layer.size;
    answer.offset = layer.offset;
    answer.resolution = layer.resolution;
    return answer;
}

TEST_F(WaterSurface, APoolFromTheWaterStoreShowsOverTheDryLand) {
    Simulation::Data::simulationParameters() = Simulation::Data::SimulationParameters();
    const auto heights = LandTest::hillsAndValley(worldSize);
    LandTest::LandWorld world(glm::ivec2(worldSize), heights, std::vector<float>{});
    CoverTest::addCover(world, heights, [](glm::ivec2, float) { return CoverTest::CellCover{}; });
    auto biomes = std::make_shared<LandTest::TestBiomes>();
    Graphics::Terrain::BiomeTextures::install(biomes);

    // Fill the valley's low ground to a level and let the passes settle it.
    std::vector<float> land(size_t(worldSize * worldSize));
    for (int z = 0; z < worldSize; ++z)
        for (int x = 0; x < worldSize; ++x)
            land[size_t(z * worldSize + x)] = CoverTest::cellLand(heights, glm::ivec2(worldSize), {x, z});
    // Three above the lowest land. If that were 5 the level would be 8: land at 6 gets 2 of water,
    // and land at 9 gets none, as the max cuts off the negative depth.
    const float level = *std::min_element(land.begin(), land.end()) + 3.0f;
    WaterWorld store{glm::ivec2(worldSize)};
    store.write([&](glm::ivec2 p) {
        Cell cell;
        cell.land = land[size_t(p.y * worldSize + p.x)];
        cell.water = std::max(level - cell.land, 0.0f);
        return cell;
    });
    store.steps(6);
    // Row 0 carries the land and water heights, row 2 starts with the primary flow direction.
    world.layers[{"water", 0}] = storeRow(*store.water, 0);
    world.layers[{"water", 2}] = storeRow(*store.water, 2);
    const Row settled = store.readWater(0);

    LandMeshPool landPool(glm::ivec2(chunkCells + 1), &world);
    WaterMeshPool waterPool(glm::ivec2(chunkCells + 1), &world);
    const auto ground = CoverTest::CoverScene::chunksOf(landPool, chunkCells);
    const auto water = CoverTest::CoverScene::chunksOf(waterPool, chunkCells);
    CoverTest::CoverScene scene(800, 450);
    CoverTest::addFrame(world, scene.frameCopy->getColorTexture(), scene.frameCopy->getDepthTexture());
    // High enough that no ridge hides the valley.
    scene.look({128.0f, 300.0f, -40.0f}, {128.0f, 0.0f, 140.0f});
    // The ground is drawn alone first, then again with water from the same camera, so differences
    // between the two images come from the water.
    scene.begin();
    scene.drawLayer(ground, world);
    const auto dry = scene.end();
    scene.begin();
    scene.drawLayer(ground, world);
    // The frame textures given to addFrame are this copy. The ground has to be in it before the
    // water is drawn, or the water would read an outdated frame.
    scene.copyFrame();
    scene.drawLayer(water, world);
    const auto wet = scene.end();
    scene.save(wet, "water.png");
    // Removed before the checks, because a failing ASSERT_GT returns at once and would leave the
    // biomes installed for later tests.
    Graphics::Terrain::BiomeTextures::install(nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    int pool = 0, changed = 0, dryLand = 0, kept = 0;
    for (int z = 4; z < worldSize; z += 8)
        for (int x = 4; x < worldSize; x += 8) {
            const auto& cell = settled.at({x, z});
            // The middle of the cell at its visible surface: land plus water, with a negative
            // depth counted as none.
            const glm::vec3 point{float(x) + 0.5f, cell[0] + std::max(cell[1], 0.0f), float(z) + 0.5f};
            const auto at = scene.project(point);
            const float difference = glm::distance(glm::vec3(scene.at(wet, at)), glm::vec3(scene.at(dry, at)));
            // Cells up to 1 deep, and dry ones no more than 4 above the fill level, fall in
            // neither group. The shoreline is therefore left out of both counts.
            if (cell[1] > 1.0f) {
                ++pool;
                changed += difference > 12.0f;
            } else if (cell[1] <= 0.0f && cell[0] > level + 4.0f) {
                ++dryLand;
                kept += difference < 3.0f;
            }
        }
    // Stops here if the pool is too small for the shares below to mean much. With 21 points, nine
    // tenths in whole numbers is 18.
    ASSERT_GT(pool, 20) << "the valley holds a pool";
    EXPECT_GE(changed, pool * 9 / 10) << "of " << pool << " points over the pool";
    EXPECT_GE(kept, dryLand * 9 / 10) << "of " << dryLand << " dry points";
}

} // namespace
