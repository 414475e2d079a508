/*
 * Checks the pass that derives land heights and normals from the water layer. The output grid has
 * one point more per axis than the water grid divided by the ratio of the two resolution codes,
 * and that extra point repeats the map's edge. Some tests go through the store of a DerivedWorld;
 * others build the two layers and the pass directly to choose their own sizes and codes. The pass
 * must be dispatched before heights or uniforms are read back.
 */
#include "DerivedWorld.h"

#include "Simulation/Data/Layers/LandHeight.h"
#include "Simulation/Data/Operations/CalculateLandHeight.h"
#include "Simulation/Data/Layers/Water.h"
#include "Support/GLTest.h"
#include "Util/Exception.h"

#include <epoxy/gl.h>

#include <glm/common.hpp>

#include <cstring>

using namespace DerivedWorldSupport;
using Simulation::Data::Operations::CalculateLandHeight;

namespace {

class LandHeightTest : public GLTest {};

// A tilted plane with a small ripple of 0 to 0.06, so a shifted or swapped coordinate shows. At
// (10, 10) it gives 3 + 3.7 - 1.1 + 0.02 = 5.62, as 100 % 7 is 2.
float landAt(glm::ivec2 p) { return 3.0f + 0.37f * float(p.x) - 0.11f * float(p.y) + 0.01f * float(p.x * p.y % 7); }

TEST_F(LandHeightTest, WorkGroupsCoverTheReducedGridAndOneMore) {
    struct Case {
        glm::ivec2 water;
        int waterResolution;
        int landHeightResolution;
        glm::ivec3 groups;
    };
    // For 256 by 128 at code 2 against 1 the ratio is 2, which leaves 128 by 64 cells and 129 by
    // 65 points. The expected 17 by 9 groups fit eight points per group and axis, rounded up: the
    // extra point costs a whole group.
    for (const Case& c : {Case{{64, 64}, 1, 1, {9, 9, 1}}, Case{{256, 256}, 4, 1, {9, 9, 1}},
                          Case{{256, 128}, 2, 1, {17, 9, 1}}, Case{{64, 64}, -2, -2, {9, 9, 1}}}) {
        Layers::Water water(c.water, {0, 0}, c.waterResolution);
        const int ratio = c.waterResolution / c.landHeightResolution;
        Layers::LandHeight landHeight(c.water / ratio + 1, {0, 0}, c.landHeightResolution);
        CalculateLandHeight pass(landHeight, water);
        EXPECT_EQ(pass.workGroups, c.groups) << c.water.x << " at " << c.waterResolution;
    }
}

TEST_F(LandHeightTest, ARatioBelowOneIsRefusedNamingBothCodes) {
    Layers::Water water({64, 64}, {0, 0}, 1);
    // Integer division truncates toward zero, so 1 / 2, 1 / 4 and 1 / -2 each give a ratio of 0.
    for (const int code : {2, 4, -2}) {
        Layers::LandHeight landHeight({65, 65}, {0, 0}, code);
        try {
            CalculateLandHeight pass(landHeight, water);
            // Reached only when the constructor did not throw.
            ADD_FAILURE() << code;
        } catch (const Exception& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("resolution " + std::to_string(code)), std::string::npos) << text;
            EXPECT_NE(text.find("resolution 1"), std::string::npos) << text;
        }
    }
    // The store refuses such an entry the same way, before making a layer.
    DerivedWorld world({64, 64});
    EXPECT_THROW(world.service.getStore("landHeight").update(2, {0, 0}), Exception);
}

TEST_F(LandHeightTest, AtRatioOneHeightsAreTheWatersLandBitForBit) {
    DerivedWorld world({64, 48});
    world.write([](glm::ivec2 p) {
        Cell cell;
        cell.land = landAt(p);
        cell.water = 0.5f;
        return cell;
    });
    Layers::Layer* layer = world.run("landHeight");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->size, glm::ivec2(65, 49));
    const Row heights = world.read(*layer, 0);
    const Row water = world.readWater(0);
    for (int y = 0; y < 49; ++y)
        for (int x = 0; x < 65; ++x) {
            // The extra point repeats the map's edge.
            const glm::ivec2 source = glm::min(glm::ivec2(x, y), glm::ivec2(63, 47));
            const float got = heights.at({x, y})[0];
            const float want = water.at(source)[0];
            // Compares bytes, since == would accept 0 for -0 and reject two equal NaNs.
            ASSERT_EQ(std::memcmp(&got, &want, sizeof(float)), 0) << x << "," << y;
        }
    // An inside point's normal is the plane's: x rises 0.37 (+ the product term) per cell.
    const auto& n = heights.at({10, 10});
    // The normal leans away from the rise: negative along x, where the land climbs, and positive
    // along z, where it falls by 0.11 per cell.
    EXPECT_LT(n[1], -0.3f);
    EXPECT_GT(n[2], 0.05f);
}

TEST_F(LandHeightTest, ALowerResolutionSamplesEveryRatioCells) {
    DerivedWorld world({64, 64});
    world.write([](glm::ivec2 p) {
        Cell cell;
        cell.land = landAt(p);
        return cell;
    });
    Layers::Water water({64, 64}, {0, 0}, 4);
    water.write([&] {
        Array2D<std::array<float, 16>> cells(glm::ivec2(64, 64), 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                cells.at({x, y})[0] = landAt({x, y});
        return cells;
    }());
    // 64 / 4 + 1 = 17 points. Point (2, 3) takes the land of cell (8, 12), while point 16 would
    // need cell 64 and is clamped to 63.
    Layers::LandHeight landHeight({17, 17}, {0, 0}, 1);
    CalculateLandHeight pass(landHeight, water);
    pass.dispatch();
    const Row heights = world.read(landHeight, 0);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x)
            ASSERT_EQ(heights.at({x, y})[0], landAt(glm::min(glm::ivec2(x, y) * 4, glm::ivec2(63))))
                << x << "," << y;
}

TEST_F(LandHeightTest, TheFourTuningValuesReachTheShaderAsZero) {
    Layers::Water water({16, 16}, {0, 0}, 1);
    Layers::LandHeight landHeight({17, 17}, {0, 0}, 1);
    CalculateLandHeight pass(landHeight, water);
    pass.dispatch();
    const GLuint program = pass.program->getHandle();
    for (const char* name : {"CATMULL_ALPHA", "CATMULL_TENSION", "RANDOM_HEIGHT", "RANDOM_DIVISOR"}) {
        const GLint location = glGetUniformLocation(program, name);
        // A uniform the linker dropped has location -1, and reading it would leave the value
        // unset.
        ASSERT_GE(location, 0) << name;
        float value = -1.0f;
        glGetUniformfv(program, location, &value);
        EXPECT_EQ(value, 0.0f) << name;
    }
}

TEST_F(LandHeightTest, ChannelNamesAreTheHeightAndTheNormal) {
    Layers::LandHeight layer({9, 9}, {0, 0}, 1);
    EXPECT_EQ(layer.channelNames(), (std::vector<std::string>{"height", "normalX", "normalZ", "unused"}));
}

} // namespace
