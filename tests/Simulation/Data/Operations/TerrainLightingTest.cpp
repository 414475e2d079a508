/*
 * Checks the shadow and ambient light passes over the terrain. The fixture joins a world of input
 * layers to a Graphics::Lighting with its passes; tests that go through it write a terrain, call
 * calculate and read shadow, light or debug rows back. A partial calculate covers one quarter of
 * the map, chosen by a running step count, so its effect depends on the calls before it. Other
 * tests build CalculateShadows or CalculateLighting directly, for dispatch sizes, odd map sizes
 * and a comparison with a CPU model. The debug method and the occlusion ratio are shared settings
 * and have to be put back after use.
 */
#include "Graphics/Lighting.h"
#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/LayerTestSupport.h"
#include "Simulation/Data/Layers/Lighting.h"
#include "Simulation/Data/Layers/Shadows.h"
#include "Simulation/Data/Operations/CalculateLighting.h"
#include "Simulation/Data/Operations/CalculateShadows.h"
#include "Simulation/Data/Operations/TerrainLightingPasses.h"
#include "Simulation/Data/WaterWorld.h"
#include "Support/GLTest.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using namespace Simulation::Data;
using LayerTestSupport::TestLayer;
using Operations::CalculateLighting;
using Operations::CalculateShadows;

constexpr glm::ivec2 worldSize{128, 128};
// A stored shadow value times this is a height in world units: 8 units are stored as 0.125.
constexpr float shadowScale = 64.0f; // as the shaders' shared scale

// The first channel of a row of bytes or shorts as the shaders read it: the
// layers' read-back keeps them packed.
WaterWorldSupport::Row readAsFloats(const Layers::Layer& layer, unsigned row) {
    WaterWorldSupport::Row values(layer.size, 1);
    const auto& texture = layer.getGPUData()->textures[row].texture;
    // Asking for GL_RGBA and GL_FLOAT makes GL turn normalised bytes and shorts into floats from 0
    // to 1 and fill in the channels the format lacks. That gives four floats a cell, and the byte
    // size bounds what GL may write.
    glGetTextureImage(texture->getId(), 0, GL_RGBA, GL_FLOAT, GLsizei(values.byteSize()), values.data());
    return values;
}

class TerrainLightingTest : public GLTest {
protected:
    void SetUp() override {
        // The base set-up comes first because creating the layers needs a GL context.
        GLTest::SetUp();
        lighting.passes = std::make_shared<Operations::TerrainLightingPasses>();
        // At resolution 1 a cell is one world unit wide, so the tests can compare lengths in cells
        // directly with heights.
        lighting.createLayers(1, worldSize);
    }
    // Done here and not at the end of a test, because a failed ASSERT leaves the test body early
    // and the shared setting would stay on for the next test.
    void TearDown() override { debugMethod() = DebugMethod::NONE; }

    void calculate(bool full = true) {
        lighting.calculate(*world.water, world.input("debugOutput"), full);
    }

    // The pointer must hold a Simulation::Data layer, as the cast gives null for anything else;
    // createLayers has to have run before.
    Layers::Layer& layer(const std::unique_ptr<Graphics::LightingLayer>& owned) {
        return *dynamic_cast<Layers::Layer*>(owned.get());
    }
    WaterWorldSupport::Row read(const std::unique_ptr<Graphics::LightingLayer>& owned, unsigned row) {
        return readAsFloats(layer(owned), row);
    }

    WaterWorldSupport::WaterWorld world{worldSize};
    Graphics::Lighting lighting;
};

// Shadowed cells along row y, on each side of a wall at columns 63 and 64.
struct ShadowRun {
    int west = 0;
    int east = 0;
};

// Lighting rows are bytes, which the layers' own writer does not take.
void darken(Layers::Layer& light) {
    // Zero serves as the mark for cells not yet written, since the pass gives flat ground a light
    // of 1.
    const std::vector<std::uint8_t> zeros(std::size_t(light.size.x * light.size.y), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    light.getGPUData()->textures[0].texture->update(zeros.data(), GL_RED, GL_UNSIGNED_BYTE, 0, light.size.x,
                                                    light.size.y);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Counts outwards from the cell beside the wall and stops at the first lit cell, so a shadow that
// does not touch the wall counts as 0.
ShadowRun shadowRun(const WaterWorldSupport::Row& shadows, int y) {
    ShadowRun run;
    for (int x = 62; x >= 0 && shadows.at({x, y})[0] > 0.0f; --x)
        ++run.west;
    for (int x = 65; x < worldSize.x && shadows.at({x, y})[0] > 0.0f; ++x)
        ++run.east;
    return run;
}

TEST_F(TerrainLightingTest, ARidgeShadowsTheSideAwayFromTheSunAsFarAsTheSunsElevationGives) {
    constexpr float ridge = 8.0f;
    world.write([](glm::ivec2 p) {
        WaterWorldSupport::Cell cell;
        cell.land = p.x == 63 || p.x == 64 ? ridge : 0.0f;
        return cell;
    });
    struct Case {
        float hour;
        bool sunInTheEast;
    };
    // Filled in the order 8 o'clock map 0, 8 o'clock map 1, 16 o'clock map 0, 16 o'clock map 1, so
    // the mirrored pairs are 0 with 3 and 1 with 2.
    std::vector<int> lengths;
    for (const Case c : {Case{8.0f, true}, Case{16.0f, false}}) {
        lighting.setHourOfDay(c.hour);
        calculate();
        const glm::vec3 directions[] = {lighting.shadowLightDirection1, lighting.shadowLightDirection2};
        for (unsigned row = 0; row < 2; ++row) {
            const glm::vec3 d = directions[row];
            // The light has to travel downwards; this also keeps the division below valid.
            ASSERT_LT(d.y, 0.0f) << c.hour;
            // Light travelling west falls from the east, and the reverse.
            ASSERT_EQ(d.x < 0.0f, c.sunInTheEast) << c.hour;
            // The light drops by -d.y while it crosses |d.x| of ground, so a wall 8 high shadows 8
            // * |d.x| / -d.y cells: 16 if |d.x| is twice -d.y. The part of the direction along the
            // wall does not matter, because the wall runs the whole length of the map.
            const float expected = ridge * std::abs(d.x) / -d.y;
            const ShadowRun run = shadowRun(read(lighting.shadowLayer, row), 64);
            const int shadowed = c.sunInTheEast ? run.west : run.east;
            const int sunward = c.sunInTheEast ? run.east : run.west;
            EXPECT_NEAR(float(shadowed), expected, 2.0f) << c.hour << " o'clock, map " << row;
            EXPECT_EQ(sunward, 0) << c.hour << " o'clock, map " << row;
            lengths.push_back(shadowed);
        }
    }
    // 8 and 16 o'clock mirror each other: the first map of one is the second of the other.
    EXPECT_NEAR(lengths[0], lengths[3], 1);
    EXPECT_NEAR(lengths[1], lengths[2], 1);
}

TEST_F(TerrainLightingTest, AtNoonARidgeAcrossTheMapShadowsTheSideAwayFromTheSouthernSun) {
    // The sweep runs along y when the light travels mostly along y.
    constexpr float ridge = 8.0f;
    world.write([](glm::ivec2 p) {
        WaterWorldSupport::Cell cell;
        cell.land = p.y == 63 || p.y == 64 ? ridge : 0.0f;
        return cell;
    });
    lighting.setHourOfDay(12.0f);
    calculate();
    const glm::vec3 d = lighting.shadowLightDirection1;
    // Makes sure that the sun's position really puts this test on the sweep along y.
    ASSERT_GT(std::abs(d.z), std::abs(d.x));
    // The light's z is the grid's y, so a positive value carries the shadow towards higher rows,
    // counted as north below.
    ASSERT_GT(d.z, 0.0f);
    const auto shadows = read(lighting.shadowLayer, 0);
    int south = 0, north = 0;
    for (int y = 62; y >= 0 && shadows.at({40, y})[0] > 0.0f; --y)
        ++south;
    for (int y = 65; y < worldSize.y && shadows.at({40, y})[0] > 0.0f; ++y)
        ++north;
    EXPECT_EQ(south, 0);
    EXPECT_NEAR(float(north), ridge * d.z / -d.y, 2.0f);
}

TEST_F(TerrainLightingTest, ShadowsDeepenTowardsTheRidge) {
    world.write([](glm::ivec2 p) {
        WaterWorldSupport::Cell cell;
        cell.land = p.x == 63 || p.x == 64 ? 8.0f : 0.0f;
        return cell;
    });
    lighting.setHourOfDay(8.0f);
    calculate();
    const auto shadows = read(lighting.shadowLayer, 0);
    // The stored value is a depth, not a flag: how far the shadow reaches above the ground. It
    // shrinks with the light's slope, so it is larger beside the ridge than four cells further on.
    EXPECT_GT(shadows.at({62, 64})[0], shadows.at({58, 64})[0]);
    // Beside the ridge the depth is close to the ridge's full 8 units; the slack of 1 leaves room
    // for the light's drop over the first cell.
    EXPECT_NEAR(shadows.at({62, 64})[0] * shadowScale, 8.0f, 1.0f);
    // Column 63 is as high as column 64 on its sunward side, so the top of the ridge stays lit.
    EXPECT_EQ(shadows.at({63, 64})[0], 0.0f);
}

TEST_F(TerrainLightingTest, APitIsDarkerThanThePlainAroundIt) {
    world.write([](glm::ivec2 p) {
        WaterWorldSupport::Cell cell;
        const glm::vec2 d = glm::vec2(p) - glm::vec2(64.0f, 64.0f);
        // The pit is 5 units deep with a radius just under 4 cells, so the longer occlusion
        // offsets from its centre land on the higher rim. The plain cell has no higher ground
        // around it and keeps its full light.
        cell.land = 10.0f - (glm::length(d) < 4.0f ? 5.0f : 0.0f);
        return cell;
    });
    calculate();
    const auto light = read(lighting.lightingLayer, 0);
    const float pit = light.at({64, 64})[0];
    const float plain = light.at({20, 20})[0];
    EXPECT_NEAR(plain, 1.0f, 1e-3f);
    EXPECT_LT(pit, plain - 0.1f);
}

TEST_F(TerrainLightingTest, TheLightingPassCoversTheQuartersInTurn) {
    world.write([](glm::ivec2) { return WaterWorldSupport::Cell{}; });
    auto& target = layer(lighting.lightingLayer);
    auto written = [&] {
        const auto light = read(lighting.lightingLayer, 0);
        std::array<bool, 4> quarters{};
        // The order of the steps: y advances before x, so step 1 is the quarter at (0, 64). The
        // probe lies 10 cells inside each corner.
        const glm::ivec2 corners[] = {{0, 0}, {0, 64}, {64, 0}, {64, 64}};
        for (int q = 0; q < 4; ++q)
            quarters[std::size_t(q)] = light.at(corners[q] + glm::ivec2(10, 10))[0] > 0.0f;
        return quarters;
    };
    for (int step = 0; step < 4; ++step) {
        // Without this the quarters lit by earlier steps would still read as written.
        darken(target);
        calculate(false);
        std::array<bool, 4> expected{};
        expected[std::size_t(step)] = true;
        EXPECT_EQ(written(), expected) << step;
    }
    // The count starts at 0 with a new fixture and goes up by one for each partial call.
    EXPECT_EQ(lighting.stepCount, 4u);
}

TEST_F(TerrainLightingTest, GridsAndQuartersOfALargeMap) {
    const glm::ivec2 size(1024, 512);
    TestLayer water({GL_RGBA32F}, size, "water", {false, false});
    Layers::Shadows shadows(size, {0, 0}, 1);
    Layers::Lighting light(size, {0, 0}, 1);
    TestLayer debug({GL_RGBA32F, GL_RGBA32F}, size, "debugOutput", {false, false});
    EXPECT_EQ(CalculateShadows(water, shadows, lighting).workGroups, glm::ivec3(34, 1, 1));
    EXPECT_EQ(CalculateShadows(water, shadows, lighting).groupSize, 17);

    // The fifth step wraps round to the first quarter.
    const glm::ivec2 quarterOffsets[] = {{0, 0}, {0, 256}, {512, 0}, {512, 256}, {0, 0}};
    for (int step = 0; step < 5; ++step) {
        const CalculateLighting quarter(water, light, debug, lighting, false, step);
        EXPECT_EQ(quarter.dataOffset, quarterOffsets[step]) << step;
        // A quarter is 512 x 256 cells, and 64 x 32 groups cover it with 8 x 8 cells each.
        EXPECT_EQ(quarter.workGroups, glm::ivec3(64, 32, 1)) << step;
    }
    // Step 3 would start a quarter at (512, 256); a full pass has to ignore the step and start at
    // the origin.
    const CalculateLighting full(water, light, debug, lighting, true, 3);
    EXPECT_EQ(full.workGroups, glm::ivec3(128, 64, 1));
    EXPECT_EQ(full.dataOffset, glm::ivec2(0, 0));
}

// In groups of 8 x 8, a map of 45 x 27 needs 6 x 4 groups, the last ones only 5 wide and 3 high.
// Rounding down would leave columns 40 to 44 and rows 24 to 26 dark, which the three edge cells
// would show.
TEST_F(TerrainLightingTest, APartialLastWorkGroupIsCovered) {
    const glm::ivec2 size(45, 27);
    TestLayer water({GL_RGBA32F}, size, "water", {false, false});
    Layers::Lighting light(size, {0, 0}, 1);
    TestLayer debug({GL_RGBA32F, GL_RGBA32F}, size, "debugOutput", {false, false});
    water.write(Array2D<std::array<float, 4>>(size, 1));
    for (bool full : {true, false}) {
        // Clears the light of the full pass, so that the four quarters have to reach the edge
        // cells themselves.
        darken(light);
        for (int step = 0; step < (full ? 1 : 4); ++step)
            CalculateLighting(water, light, debug, lighting, full, step).dispatch();
        const WaterWorldSupport::Row values = readAsFloats(light, 0);
        EXPECT_GT(values.at({44, 26})[0], 0.99f) << full;
        EXPECT_GT(values.at({44, 0})[0], 0.99f) << full;
        EXPECT_GT(values.at({0, 26})[0], 0.99f) << full;
    }
}

TEST_F(TerrainLightingTest, OcclusionOffsetsRunOutwardsInEightDirections) {
    const auto& offsets = CalculateLighting::occlusionOffsets();
    ASSERT_EQ(offsets.size(), 32u);
    EXPECT_EQ(offsets[0], glm::ivec2(1, 0));
    EXPECT_EQ(offsets[7], glm::ivec2(-1, 1));
    EXPECT_EQ(offsets[24], glm::ivec2(16, 0));
    EXPECT_EQ(offsets[31], glm::ivec2(-16, 16));
    EXPECT_EQ(CalculateLighting::occlusionLightingRatio(), 1.5f);
}

// The ambient light of a cell as the lighting pass means it: each offset of
// the shared list that stays on the map hides the share rise / (1 + rise) of
// the sky, rise being the slope up to it in height per world unit.
float expectedLight(const Array2D<std::array<float, 4>>& cells, glm::ivec2 cell, float cellSize, float ratio) {
    const float centre = cells.at(cell)[2];
    double occlusion = 0.0;
    int counted = 0;
    for (const glm::ivec2 offset : CalculateLighting::occlusionOffsets()) {
        const glm::ivec2 other = cell + offset;
        if (glm::any(glm::lessThan(other, glm::ivec2(0))) || glm::any(glm::greaterThanEqual(other, cells.size)))
            continue;
        // With cells 2 units wide, a neighbour at (1, 0) that is 2 higher has a slope of 1 and
        // hides half of its share. Lower neighbours hide nothing but still count in the average.
        const double rise =
            std::max(double(cells.at(other)[2] - centre) / std::hypot(double(offset.x), double(offset.y)) / cellSize,
                     0.0);
        occlusion += rise / (1.0 + rise);
        ++counted;
    }
    // An average of 0.5 at a ratio of 1.5 leaves 1 - 0.75 = 0.25. At least one offset must fall on
    // the map, as the sum is divided by their number.
    return float(std::clamp(1.0 - ratio * occlusion / counted, 0.0, 1.0));
}

TEST_F(TerrainLightingTest, TheLightingPassMatchesTheOcclusionOfEveryOffsetOnRoughTerrain) {
    // Not a multiple of the work group, so the edges and a partial group count.
    const glm::ivec2 size(70, 54);
    Array2D<std::array<float, 4>> cells(size, 1);
    std::mt19937 random(27);
    std::uniform_real_distribution<float> height(0.0f, 12.0f);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            cells.at({x, y}) = {0.0f, 0.0f, height(random), 0.0f};
    TestLayer water({GL_RGBA32F}, size, "water", {false, false});
    water.write(cells);
    TestLayer debug({GL_RGBA32F, GL_RGBA32F}, size, "debugOutput", {false, false});
    struct Case {
        int resolution;
        float cellSize;
        float ratio;
    };
    const float defaultRatio = CalculateLighting::occlusionLightingRatio();
    // A positive resolution is the width of a cell in units and a negative one the number of cells
    // to a unit, so -4 gives 0.25. That case also changes the ratio, to show that the pass follows
    // the setting.
    for (const Case c : {Case{1, 1.0f, 1.5f}, Case{2, 2.0f, 1.5f}, Case{-4, 0.25f, 0.75f}}) {
        CalculateLighting::occlusionLightingRatio() = c.ratio;
        Layers::Lighting light(size, {0, 0}, c.resolution);
        CalculateLighting(water, light, debug, lighting, true, 0).dispatch();
        const WaterWorldSupport::Row values = readAsFloats(light, 0);
        // Counts each cell that is off but prints only the first three, so a broken shader does
        // not flood the log with up to 3780 messages.
        int mismatches = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const float expected = expectedLight(cells, {x, y}, c.cellSize, c.ratio);
                // One step of the byte the lighting row stores, and a little rounding.
                if (std::abs(values.at({x, y})[0] - expected) > 1.0f / 255.0f + 1e-4f && ++mismatches <= 3)
                    ADD_FAILURE() << "resolution " << c.resolution << " at (" << x << ", " << y << "): "
                                  << values.at({x, y})[0] << " against " << expected;
            }
        EXPECT_EQ(mismatches, 0) << "resolution " << c.resolution;
    }
    // The ratio is shared, and the test of the offsets expects its default of 1.5.
    CalculateLighting::occlusionLightingRatio() = defaultRatio;
}

TEST_F(TerrainLightingTest, TheLightingDebugMethodFillsBothDebugRows) {
    world.write([](glm::ivec2) { return WaterWorldSupport::Cell{}; });
    auto& debug = world.input("debugOutput");
    // Eight floats a cell clear both debug rows in one write, four for each row.
    debug.write(Array2D<std::array<float, 8>>(worldSize, 1));
    calculate();
    // With the method off the pass must leave the debug rows alone, so the cleared zero is still
    // there.
    EXPECT_EQ(world.read(debug, 0).at({5, 6})[3], 0.0f);

    debugMethod() = DebugMethod::LIGHTING;
    calculate();
    const auto first = world.read(debug, 0);
    const auto second = world.read(debug, 1);
    // The debugging program sets the fourth channel to 1 as its mark. The first row also carries
    // the light, and the second the cell's own coordinates.
    EXPECT_EQ(first.at({5, 6})[3], 1.0f);
    EXPECT_NEAR(first.at({5, 6})[0], 1.0f, 1e-3f);
    EXPECT_EQ(second.at({5, 6})[0], 5.0f);
    EXPECT_EQ(second.at({5, 6})[1], 6.0f);
    EXPECT_EQ(second.at({127, 127})[3], 1.0f);
}

// The lighting pass is left out while nothing it reads has changed; the
// debugging program also fills the world's debug rows, which other passes
// write too. Turning the method on, and any other write of those rows, must
// bring the pass back until every quarter holds the debug values again.
TEST_F(TerrainLightingTest, TheDebugRowsAreFilledAgainAfterTheMethodTurnsOnAndAfterAnotherWriteOfThem) {
    world.write([](glm::ivec2) { return WaterWorldSupport::Cell{}; });
    auto& debug = world.input("debugOutput");
    debug.write(Array2D<std::array<float, 8>>(worldSize, 1));
    auto& passes = dynamic_cast<Operations::TerrainLightingPasses&>(*lighting.passes);
    // A partial call refreshes one quarter, so it takes four to bring the whole map up to date
    // after a change.
    const auto everyQuarter = [&] {
        for (int q = 0; q < CalculateLighting::quarterCount; ++q)
            calculate(false);
    };
    // A cell of each quarter carries the debug program's mark.
    const auto debugFilled = [&] {
        const auto first = world.read(debug, 0);
        for (glm::ivec2 cell : {glm::ivec2(5, 6), glm::ivec2(100, 6), glm::ivec2(5, 100), glm::ivec2(100, 100)})
            if (first.at(cell)[3] != 1.0f)
                return false;
        return true;
    };
    everyQuarter();
    EXPECT_FALSE(debugFilled());
    // The first round had to run to fill the light; from here a further round with the same inputs
    // must leave the counter alone.
    const std::uint64_t runs = passes.lightingRuns;
    everyQuarter();
    EXPECT_EQ(passes.lightingRuns, runs) << "ran again with nothing it reads changed";

    debugMethod() = DebugMethod::LIGHTING;
    everyQuarter();
    EXPECT_TRUE(debugFilled()) << "the debugging program was not run";
    debug.write(Array2D<std::array<float, 8>>(worldSize, 1));
    // Proves that the write cleared the marks; otherwise the check after the next round could pass
    // on the old ones.
    ASSERT_FALSE(debugFilled());
    everyQuarter();
    EXPECT_TRUE(debugFilled()) << "another write of the debug rows was left standing";
    // Taken after the round that filled the rows again, so a higher count later can only come from
    // the pass reacting to its own output.
    const std::uint64_t settled = passes.lightingRuns;
    everyQuarter();
    EXPECT_EQ(passes.lightingRuns, settled) << "its own writes of the debug rows counted as a change";
}

} // namespace
