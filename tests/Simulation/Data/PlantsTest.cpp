/*
 * Runs the plants compute pass on small worlds and compares what it writes with answers worked out
 * on the CPU. The main test writes a rough world, copies its water and offset layers into a height
 * cache, then changes the switches, reruns the pass and checks heights, shifts and square numbers
 * against that cache. The switches outlive a test, so they are set before the pass runs and put
 * back afterwards. The remaining tests look at names, group counts, uniforms and an update with an
 * input missing.
 */
#include "DerivedWorld.h"

#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Data/Layers/Plants.h"
#include "Simulation/Data/Layers/WaterOffset.h"
#include "Simulation/Data/Operations/GeneratePlants.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Simulation/Tools/HeightCache.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>

#include <map>
#include <random>
#include <string>
#include <vector>

using namespace DerivedWorldSupport;
using Simulation::Data::Operations::GeneratePlants;
using Simulation::Tools::DisplaySettings;

namespace {

class PlantsTest : public GLTest {
protected:
    // Runs after each test, also when an ASSERT has left it early, so a switch set halfway through
    // a list of cases cannot leak into the next test.
    void TearDown() override {
        auto& settings = DisplaySettings::instance();
        settings.useWaterOffset = true;
        settings.useTriangleSwitching = true;
        settings.trianglesOpposite = false;
        GeneratePlants::useRandomOffset() = false;
    }
};

constexpr int side = 64;

// Rough land with water in places, offsets up to 0.3 cells and a random
// half of the squares flipped.
void writeRoughWorld(DerivedWorld& world) {
    // The fixed seed makes a failure repeatable. All values come from one generator, so adding or
    // moving a draw changes the values drawn after it.
    std::mt19937 random(23);
    std::uniform_real_distribution<float> height(0.0f, 6.0f), depth(-1.0f, 1.5f), shift(-0.3f, 0.3f);
    world.write([&](glm::ivec2) {
        Cell cell;
        cell.land = height(random);
        cell.water = std::max(0.0f, depth(random));
        return cell;
    });
    // The water surface the display draws: the depth over the land.
    Array2D<std::array<float, 16>> water(world.size, 1);
    const Row row0 = world.readWater(0);
    for (int i = 0; i < side * side; ++i) {
        const auto& r = row0.data()[i];
        // Land 3 with depth 0.5 becomes {3, 0.5, 3.5, 3.5}; dry land 3 becomes {3, 0, 3, 2}, its
        // fourth value one below the ground. The twelve floats not listed become zero.
        water.data()[i] = {r[0], r[1], r[0] + r[1], r[0] + r[1] - (r[1] > 0.0f ? 0.0f : 1.0f)};
    }
    world.water->write(water);
    world.writeOffsets([&](glm::ivec2) { return glm::vec4(shift(random), shift(random), random() % 2, 0.0f); });
}

// Row 1 is one float a cell, which the layers' read-back does not take.
std::vector<float> rowOne(const Layers::Layer& plants) {
    std::vector<float> values(std::size_t(plants.size.x * plants.size.y));
    glGetTextureImage(plants.getGPUData()->textures[1].texture->getId(), 0, GL_RED, GL_FLOAT,
                      GLsizei(values.size() * sizeof(float)), values.data());
    return values;
}

// Takes a snapshot by reading both layers back, so call it after the world is written; later
// writes do not reach the cache.
Simulation::Tools::HeightCache cacheOf(DerivedWorld& world) {
    Simulation::Tools::HeightCache cache(world.size, 1);
    cache.setHeights(Array2D<Layers::WaterRow0>(world.water->readRow(0)));
    cache.setOffsets(Array2D<Layers::WaterOffsetFormat>(world.layer("waterOffset").readRow(0)));
    return cache;
}

TEST_F(PlantsTest, ChannelNamesListFiveValuesAndThreeNamesRowOneLacks) {
    Layers::Plants layer({8, 8}, {0, 0}, 1);
    EXPECT_EQ(layer.channelNames(), (std::vector<std::string>{"height", "waterHeight", "randomOffsetX",
                                                              "randomOffsetZ", "dataPosX", "dataPosZ", "yNormal",
                                                              "unused3"}));
}

TEST_F(PlantsTest, AChunkOf512IsComputedBy64By64Groups) {
    Layers::Water water({64, 64}, {0, 0}, 1);
    Layers::WaterOffset offsets({64, 64}, {0, 0}, 1);
    Layers::Plants plants({512, 512}, {0, 0}, 1);
    GeneratePlants pass(water, offsets, plants);
    // The count follows the plants' 512 cells, not the water's 64: 512 cells over 64 groups is 8
    // cells a group each way.
    EXPECT_EQ(pass.workGroups, glm::ivec3(64, 64, 1));
}

// The heights under every candidate are the drawn surface's, as the height
// cache answers them, under every setting of the display switches and with
// the candidates moved at random or not.
TEST_F(PlantsTest, HeightsUnderTheCandidatesAreTheDrawnSurfaces) {
    struct Case {
        bool offsets, switching, opposite, random;
    };
    DerivedWorld world({side, side});
    writeRoughWorld(world);
    // One cache serves all the cases although it is filled before the switches change: the stored
    // heights and offsets stay the same, and the switches act when a height is asked for.
    Simulation::Tools::HeightCache cache = cacheOf(world);
    auto& settings = DisplaySettings::instance();
    for (const Case& c : {Case{true, true, false, false}, Case{true, true, true, true}, Case{false, true, false, true},
                          Case{true, false, false, false}}) {
        settings.useWaterOffset = c.offsets;
        settings.useTriangleSwitching = c.switching;
        settings.trianglesOpposite = c.opposite;
        GeneratePlants::useRandomOffset() = c.random;
        world.run("plants");
        const Row plants = world.readRow("plants", 0);
        const std::vector<float> positions = rowOne(world.layer("plants"));
        int moved = 0;
        // Candidates over the water grid and a margin past it, where positions clamp.
        for (int y = 0; y < side + 8; ++y)
            for (int x = 0; x < side + 8; ++x) {
                const auto& p = plants.at({x, y});
                // Samples the candidate's cell centre plus the shift the pass itself reported, so
                // candidate (3, 5) without a shift is checked at (3.5, 5.5).
                const glm::vec2 at = glm::vec2(x, y) + 0.5f + glm::vec2(p[2], p[3]);
                moved += p[2] != 0.0f;
                ASSERT_NEAR(p[0], cache.height(at, 0), 1e-4f) << x << "," << y << " case " << c.opposite;
                ASSERT_NEAR(p[1], cache.height(at, 1), 1e-4f) << x << "," << y;
                const glm::ivec2 square = cache.cell(glm::clamp(at, glm::vec2(0.0f), glm::vec2(side - 1)));
                // Offsets can pull the grid's edge in past a candidate: no square holds it.
                const float expected = square == glm::ivec2(-25) ? -1.0f : float(square.x + square.y * side);
                // The plants row is 512 wide but squares are numbered across 64: candidate (3, 5)
                // sits at index 2563, while square (3, 5) is number 323.
                ASSERT_EQ(positions[std::size_t(y * 512 + x)], expected) << x << "," << y;
            }
        // With the random shift on, more than 2592 of the 5184 candidates must have moved in x;
        // with it off, a single non-zero x shift fails.
        if (c.random)
            EXPECT_GT(moved, (side + 8) * (side + 8) / 2);
        else
            EXPECT_EQ(moved, 0);
    }
}

// Every active uniform of the program after a pass, by name, as raw words.
std::map<std::string, std::vector<std::int32_t>> uniformsOf(GLuint program) {
    std::map<std::string, std::vector<std::int32_t>> values;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof(name), nullptr, &size, &type, name);
        // Four words hold a vec4; smaller types leave the tail at zero, so two snapshots can be
        // compared whole. Floats are kept as bit patterns and therefore compared bit for bit.
        std::vector<std::int32_t> words(4, 0);
        const GLint location = glGetUniformLocation(program, name);
        if (type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC4)
            glGetUniformfv(program, location, reinterpret_cast<float*>(words.data()));
        else
            glGetUniformiv(program, location, words.data());
        values[name] = words;
    }
    return values;
}

TEST_F(PlantsTest, TheRandomOffsetSwitchChangesOnlyItsUniform) {
    Layers::Water water({64, 64}, {0, 0}, 1);
    Layers::WaterOffset offsets({64, 64}, {0, 0}, 1);
    Layers::Plants plants({512, 512}, {0, 0}, 1);
    std::vector<std::map<std::string, std::vector<std::int32_t>>> seen;
    for (const bool random : {false, true}) {
        GeneratePlants::useRandomOffset() = random;
        GeneratePlants pass(water, offsets, plants);
        pass.dispatch();
        seen.push_back(uniformsOf(pass.program->getHandle()));
    }
    // Equal counts are checked first because the loop below looks up each name of the first
    // snapshot in the second, and at() throws for a missing one.
    ASSERT_EQ(seen[0].size(), seen[1].size());
    std::vector<std::string> changed;
    for (const auto& [name, words] : seen[0])
        if (seen[1].at(name) != words)
            changed.push_back(name);
    EXPECT_EQ(changed, std::vector<std::string>{"useRandomOffset"});
}

TEST_F(PlantsTest, AnUpdateWithoutTheWaterOffsetRunsNothingAndListsIt) {
    DerivedWorld world({64, 64});
    const auto result = world.service.getStore("plants").update(1, {0, 0});
    EXPECT_FALSE(result.layer);
    ASSERT_EQ(result.pending.size(), 1u);
    EXPECT_EQ(result.pending[0].name, "waterOffset");
}

} // namespace
