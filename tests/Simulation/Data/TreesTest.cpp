/*
 * Runs the tree and shrub passes on the GPU over a small made-up world and checks the plants read
 * back from their layers. The fixture loads biomes with known plants and coverages, then writes
 * land, water, offsets and biome ids, so the expected share of each plant can be worked out by
 * hand. Most tests run the stores by name through the world, while others build the passes
 * directly to inspect their uniforms or to dispatch one pass twice. The biomes, the plant density
 * and the debug method are shared state, so edits to the biomes need a rebuild and TearDown() puts
 * the other two back.
 */
#include "DerivedWorld.h"

#include "Simulation/Biomes/TestAssets.h"
#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/Biomes/Shrubs.h"
#include "Simulation/Data/Layers/Biomes/Trees.h"
#include "Simulation/Data/Operations/GenerateShrubs.h"
#include "Simulation/Data/Operations/GenerateTrees.h"
#include "Simulation/Data/Operations/PlantPlacement.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

using namespace DerivedWorldSupport;
using namespace BiomesTestSupport;
using Simulation::Data::Operations::PlantPlacement::treeDensity;

namespace {

// Plant indices as the manager numbers them: "nothing", then the file's.
constexpr int plantA = 1, plantB = 2, floating = 3, shrub = 4;
// Biome ids, used both as indices into the biome table and as the values written into the world's
// cells.
constexpr int forest = 10, grassland = 9, pond = 1;
constexpr int side = 512;

// Left half forest (trees A and B, 1 : 3), right half grassland (shrubs
// only), and a deep pond in the forest whose biome grows a floating plant.
class TreesTest : public GLTest {
protected:
    // The biomes are filled in before assets.load(), and the world is built once the instance made
    // from them is in scope. Weights count relative to their sum: with 1 and 3 at a coverage of
    // 0.5, A gets 12.5 % of the forest's cells and B 37.5 %.
    void SetUp() override {
        GLTest::SetUp();
        assets.biomes[forest].trees = {weighted("A", 1.0f), weighted("B", 3.0f)};
        assets.biomes[forest].shrubs = {weighted("S", 1.0f)};
        assets.biomes[forest].normalTreeCoverage = 0.5f;
        assets.biomes[grassland].trees = {};
        assets.biomes[grassland].shrubs = {weighted("S", 1.0f)};
        // Full coverage with an empty tree list: the grassland stays bare of trees for want of a
        // kind to plant, not because its coverage is low.
        assets.biomes[grassland].normalTreeCoverage = 1.0f;
        assets.biomes[pond].trees = {weighted("F", 1.0f)};
        assets.biomes[pond].normalTreeCoverage = 1.0f;
        scope = std::make_unique<InstanceScope>(assets.load());
        world = std::make_unique<DerivedWorld>(glm::ivec2(side, side));
        world->write([](glm::ivec2 p) {
            Cell cell;
            cell.land = 5.0f;
            cell.water = inPond(p) ? 4.0f : 0.0f;
            return cell;
        });
        world->writeOffsets([](glm::ivec2) { return glm::vec4(0.0f); });
        world->writeBiomes([](glm::ivec2 p) {
            BiomeCell cell;
            // The pond is tested first because it lies inside the forest's half, x below 256. Both
            // ids get the same biome, so no cell is a mix of two.
            cell.id1 = inPond(p) ? pond : p.x < side / 2 ? forest : grassland;
            cell.id2 = cell.id1;
            cell.grassCoverage = 0.5f;
            return cell;
        });
    }
    // The density and the debug method outlive the fixture, so a value left by one test would leak
    // into the next. The world goes before the scope, the reverse of the order in SetUp().
    void TearDown() override {
        treeDensity() = 1.0f;
        Simulation::Data::debugMethod() = Simulation::Data::DebugMethod::NONE;
        world.reset();
        scope.reset();
    }

    // The upper bounds are exclusive: 100 to 159 each way, 60 x 60 = 3600 cells.
    static bool inPond(glm::ivec2 p) { return p.x >= 100 && p.x < 160 && p.y >= 100 && p.y < 160; }

    TestAssets assets;
    std::unique_ptr<InstanceScope> scope;
    std::unique_ptr<DerivedWorld> world;
};

TEST_F(TreesTest, TreesGrowOnlyInTheForestInTheirProportions) {
    ASSERT_TRUE(world->run("trees"));
    const Row trees = world->readRow("trees", 0);
    int a = 0, b = 0, floats = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Channel 0 is the plant index, 1 the kind of plant, 2 the rotation and 3 the height.
            const auto& t = trees.at({x, y});
            const int plant = int(t[0]);
            if (x >= side / 2) {
                ASSERT_EQ(plant, 0) << x << "," << y;
            }
            // The pond's coverage is 1, so each of its cells must hold the floating plant. The
            // continue keeps these cells out of the counts of A and B.
            if (inPond({x, y})) {
                ASSERT_EQ(plant, floating) << x << "," << y;
                ++floats;
                continue;
            }
            a += plant == plantA;
            b += plant == plantB;
            if (plant != 0) {
                EXPECT_EQ(t[1], 1.0f);                        // a tree
                ASSERT_GE(t[2], 0.0f);                        // rotation in radians
                ASSERT_LT(t[2], 6.2832f);
                // 8 x 0.25 = 2, give or take a fifth for the size of the single tree: 1.6 to 2.4.
                ASSERT_NEAR(t[3], 8.0f * 0.25f, 8.0f * 0.25f * 0.2f + 1e-5f); // height x scale x size
            }
        }
    EXPECT_EQ(floats, 60 * 60);
    // 256 x 512 - 3600 = 127472 cells. About half should carry a tree, and a quarter of those
    // should be A, from 1 / (1 + 3).
    const int forestCells = side / 2 * side - 60 * 60;
    EXPECT_NEAR(double(a + b) / forestCells, 0.5, 0.02);
    EXPECT_NEAR(double(a) / double(a + b), 0.25, 0.025);
}

TEST_F(TreesTest, NoTreeStandsInDeepWaterUnlessItFloats) {
    // The pond's biome grows the forest's trees now, edited as the biome
    // page edits it: none can stand there.
    auto& manager = Manager::instance();
    manager.biomes[pond].trees = {weighted("A", 1.0f), weighted("B", 1.0f)};
    // The edit reaches the passes through the rebuild. The pond keeps its coverage of 1, so empty
    // cells come from the water and not from sparse planting.
    manager.rebuild();
    ASSERT_TRUE(world->run("trees"));
    const Row trees = world->readRow("trees", 0);
    // On the pond's last row the drawn water surface meets the dry bank.
    for (int y = 100; y < 159; ++y)
        for (int x = 100; x < 159; ++x)
            ASSERT_EQ(trees.at({x, y})[0], 0.0f) << x << "," << y;
}

TEST_F(TreesTest, ADensityOfZeroGrowsNothing) {
    // One multiplier governs both passes, so zero has to empty the shrubs as well as the trees.
    treeDensity() = 0.0f;
    ASSERT_TRUE(world->run("trees"));
    ASSERT_TRUE(world->run("shrubs"));
    for (const char* name : {"trees", "shrubs"}) {
        const Row plants = world->readRow(name, 0);
        for (int i = 0; i < side * side; ++i)
            ASSERT_EQ(plants.data()[i][0], 0.0f) << name << " " << i;
    }
}

TEST_F(TreesTest, ShrubsNeverShareACellWithATree) {
    // The trees have to be there first: the shrub pass takes the tree layer as an input to keep
    // off its cells.
    ASSERT_TRUE(world->run("trees"));
    ASSERT_TRUE(world->run("shrubs"));
    const Row trees = world->readRow("trees", 0);
    const Row shrubs = world->readRow("shrubs", 0);
    int grown = 0;
    for (int i = 0; i < side * side; ++i) {
        if (shrubs.data()[i][0] == 0.0f)
            continue;
        ++grown;
        ASSERT_EQ(trees.data()[i][0], 0.0f) << i;
        ASSERT_EQ(shrubs.data()[i][0], float(shrub)) << i;
        ASSERT_EQ(shrubs.data()[i][1], 2.0f) << i;
    }
    // More than 13107 of the 262144 cells must carry a shrub, or the checks in the loop would pass
    // on an empty layer.
    EXPECT_GT(grown, side * side / 20);
}

TEST_F(TreesTest, WriteDebugIsTheOwnMethodOfEachPass) {
    Layers::Layer& plants = world->layer("plants");
    Layers::Biomes::Trees trees({side, side}, {0, 0}, 1);
    Layers::Biomes::Shrubs shrubs({side, side}, {0, 0}, 1);
    // Set before either pass is built. Both passes get the same debug output, so each has to
    // decide by its own method whether to write there.
    Simulation::Data::debugMethod() = Simulation::Data::DebugMethod::SHRUBS;
    treeDensity() = 0.0f;
    Operations::GenerateTrees treePass(plants, *world->water, world->biome(), trees, world->input("debugOutput"));
    treePass.dispatch();
    Operations::GenerateShrubs shrubPass(plants, *world->water, world->biome(), shrubs, trees,
                                         world->input("debugOutput"));
    shrubPass.dispatch();
    for (auto* pass : {static_cast<Operations::ComputeOperation*>(&treePass),
                       static_cast<Operations::ComputeOperation*>(&shrubPass)}) {
        const GLuint program = pass->program->getHandle();
        // Starts at a value the shader would not hold. If the uniform is missing, its location is
        // -1, the query fails and leaves the -1 here, and the check below fails.
        GLint debug = -1;
        glGetUniformiv(program, glGetUniformLocation(program, "WRITE_DEBUG"), &debug);
        EXPECT_EQ(debug, pass == &shrubPass ? 1 : 0);
        float density = -1.0f, scale = -1.0f;
        glGetUniformfv(program, glGetUniformLocation(program, "PLANT_DENSITY_MULTIPLIER"), &density);
        glGetUniformfv(program, glGetUniformLocation(program, "GLOBAL_OBJECT_SCALE"), &scale);
        EXPECT_EQ(density, 0.0f);
        EXPECT_EQ(scale, 0.25f);
    }
    // 512 / 64 = 8: a work group covers 8 x 8 cells.
    EXPECT_EQ(treePass.workGroups, glm::ivec3(64, 64, 1));
}

// The passes read the manager's buffers through views of their own; an edit
// of the biomes replaces the buffers under a pass that is run again.
TEST_F(TreesTest, APassRunAgainAfterAnEditReadsTheEditedBiomes) {
    Layers::Biomes::Trees trees({side, side}, {0, 0}, 1);
    Operations::GenerateTrees pass(world->layer("plants"), *world->water, world->biome(), trees,
                                   world->input("debugOutput"));
    // Dispatches the same pass object again on each call and counts the cells with a plant, so the
    // two calls differ only in the biomes behind them.
    auto treesIn = [&] {
        pass.dispatch();
        const Row row = world->read(trees, 0);
        int count = 0;
        for (int i = 0; i < side * side; ++i)
            count += row.data()[i][0] != 0.0f;
        return count;
    };
    ASSERT_GT(treesIn(), side * side / 10);
    // Forest and pond are the two biomes with trees here, so both need a coverage of zero for the
    // count to drop to zero.
    Manager::instance().biomes[forest].normalTreeCoverage = 0.0f;
    Manager::instance().biomes[pond].normalTreeCoverage = 0.0f;
    Manager::instance().rebuild();
    EXPECT_EQ(treesIn(), 0);
}

// A store whose layer never exists.
class AbsentStore : public Stores::Store {
public:
    AbsentStore(Stores::Manager* manager, std::string name)
        : Store(manager, -16, 16, {512, 512}, std::move(name), 2, -1, GL_RGBA32F) {}
    std::shared_ptr<Layers::Layer> createLayer(int, glm::ivec2, glm::ivec2) override { return nullptr; }
    void update(LayerLookup&, Stores::StoreChunk&, bool) override {}
};

TEST_F(TreesTest, AMissingInputKeepsTheLayerAsItWas) {
    ASSERT_TRUE(world->run("trees"));
    const Row before = world->readRow("trees", 0);
    // Adding a store under a name in use replaces the old one, so the trees lose an input they had
    // a moment ago.
    world->service.addStore(std::make_unique<AbsentStore>(&world->service, "plants"));
    auto& store = world->service.getStore("trees");
    // Marks the finished trees out of date, so that the update has a reason to run and look for
    // its inputs.
    store.setLevel(1);
    const auto result = store.update(1, {0, 0});
    EXPECT_FALSE(result.layer);
    ASSERT_FALSE(result.pending.empty());
    bool plantsListed = false;
    for (const auto& key : result.pending)
        plantsListed = plantsListed || key.name == "plants";
    EXPECT_TRUE(plantsListed);
    // Read from the entry itself, as the result carries no layer. The comparison covers 16 bytes a
    // cell, four floats.
    const Row after = world->read(*store.findEntry(1, {0, 0})->layer, 0);
    EXPECT_EQ(std::memcmp(before.data(), after.data(), std::size_t(side) * side * 16), 0);
}

} // namespace
