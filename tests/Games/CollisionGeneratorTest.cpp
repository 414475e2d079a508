// The world made from the sandbox's picture: the picture's share of the land
// and the noise's, kept apart by comparing heights at the level red.
#include "SandboxSupport.h"

#include "Games/Components/Sandbox/Collision/Component.h"
#include "Games/Components/Sandbox/Collision/Generator.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Util/Assert.h"

#include <cmath>

namespace {

using namespace Games::Components::Sandbox::Collision;
using Simulation::Worlds::Config::Root;

Root worldOf(int width, int seed = 0) {
    Root config;
    config.setup = Simulation::Worlds::Config::Setup("Slope", {width, width});
    config.setup.seed = seed;
    return config;
}

class CollisionGenerator : public SandboxSupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        sandbox = std::make_unique<Component>(registry);
        Simulation::Data::TimeElapsed time;
        sandbox->update(time);
    }
    void TearDown() override { sandbox.reset(); }

    std::unique_ptr<Generator> generate(const Root& config, glm::vec4 selection) {
        return std::make_unique<Generator>(config, sandbox->layer(), sandbox->getControls().getPlates(), selection);
    }

    std::unique_ptr<Component> sandbox;
};

// The first plate flat on the plane (z -14 to -2); the second lifted one unit
// and slid back over it, so that from z -4 to -2 it covers the first; both
// end at x 6, past which only the background shows.
void layOverlappingPlates(Simulation::Data::Layers::Layer& layer) {
    Simulation::Data::Array2D<Simulation::Data::Layers::CollisionFormat> cells(layer.size, 1);
    for (int y = 0; y < layer.size.y; ++y)
        for (int x = 0; x < layer.size.x; ++x) {
            const bool first = y >= 1 && y <= 13, second = y >= 18 && y <= 30;
            const bool active = (first || second) && x >= 1 && x <= 14;
            cells.at({x, y}).values = backgroundCell().values;
            if (active)
                cells.at({x, y}).values = {float(x) - 8.0f, first ? 0.0f : 1.0f, float(y) - (first ? 15.0f : 22.0f),
                                           1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        }
    layer.write(cells);
}

TEST_F(CollisionGenerator, APlatePixelGivesItsRedsHeightAndABackgroundPixelTheSeaFloor) {
    const Root config = worldOf(1024);
    layOverlappingPlates(sandbox->layer());
    // A square 10 wide from x 0 to 10 and z -9 to 1: 64 cells, 0.156 units each.
    const glm::vec4 square{0.0f, -9.0f, 10.0f, 1.0f};
    const auto generator = generate(config, square);
    const float noiseReach = 51.0f * 1024.0f / 16384.0f;
    const float raised = 64.0f * 1.0f * generator->getHeightScale(); // one unit up, 64 cells across
    struct Case {
        const char* what;
        glm::vec2 point;   // on the sandbox plane
        float pictureShare; // the land above the noise; NAN for the sea floor
    };
    const Case cases[] = {
        {"the first plate alone", {2.0f, -7.0f}, 0.0f},
        {"the second plate over the first", {2.0f, -3.0f}, raised},
        {"the second plate alone", {2.0f, 0.0f}, raised},
        {"the background beside the plates", {9.0f, -5.0f}, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::ivec2 cell{int((c.point.x - square.x) / 10.0f * 64.0f), int((c.point.y - square.y) / 10.0f * 64.0f)};
        const glm::ivec2 p = cell * 16;
        const auto water = generator->waterCell(config, p).values;
        const float land = water[0];
        const float noise = generator->landHeight(config, p, Generator::levelRed);
        const float lift = Generator::shoreLift(config);
        const float* pixel = generator->getImage().getData(cell.x, cell.y);
        const glm::vec4 colour{pixel[0], pixel[1], pixel[2], pixel[3]};
        const float raw = generator->pixelHeight(config, p, colour);
        if (std::isnan(c.pictureShare)) {
            EXPECT_FALSE(Generator::showsPlate(colour));
            EXPECT_FLOAT_EQ(raw, generator->seaFloor(config));
            EXPECT_NEAR(land, generator->seaFloor(config), 1e-3f);
            EXPECT_LT(land, -noiseReach) << "below every cell of a plate at rest";
            // The sea stands over the floor up to its level.
            EXPECT_NEAR(water[1], -land, 1e-3f);
        } else {
            EXPECT_TRUE(Generator::showsPlate(colour));
            // The plate's formula: 64 cells times the red's distance from
            // level, 32 units a red, and the scale; lifted out of the sea.
            const float share = 64.0f * (Generator::levelRed - pixel[0]) * 32.0f * generator->getHeightScale();
            EXPECT_NEAR(raw, noise + lift + share, 1e-2f);
            EXPECT_NEAR(raw - noise - lift, c.pictureShare, 0.5f);
            // Away from the plates' edges the shaping only softens the noise.
            EXPECT_NEAR(land, raw, noiseReach);
            EXPECT_GT(land, 0.0f);
            for (size_t k = 1; k < water.size(); ++k)
                EXPECT_EQ(water[k], 0.0f) << k;
        }
    }
}

TEST_F(CollisionGenerator, ASquareOffThePlatesIsAllSeaFloorWhereverItIs) {
    // Far from both plates only the background shows: no wall, no land.
    const Root config = worldOf(1024);
    const auto generator = generate(config, {25.0f, 25.0f, 35.0f, 35.0f});
    const auto& image = generator->getImage();
    ASSERT_EQ(glm::ivec2(image.getWidth(), image.getHeight()), glm::ivec2(64, 64));
    EXPECT_NEAR(image.getData(10, 50)[0], 0.15f, 1e-3f);
    const float floor = generator->seaFloor(config);
    EXPECT_FLOAT_EQ(floor, -2.0f * 51.0f * 1024.0f / 16384.0f);
    for (const glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(160, 800), glm::ivec2(1008, 1008)})
        EXPECT_NEAR(generator->waterCell(config, p).values[0], floor, 1e-3f) << p.x << "," << p.y;
    EXPECT_FLOAT_EQ(generator->getHeightScale(), 1.6f);
}

TEST_F(CollisionGenerator, ThePictureRunsNorthToSouthDownItsRows) {
    // z from -3 to 7: the gap between the plates (z near 0) is 30% down.
    const auto generator = generate(worldOf(1024), {-5.0f, -3.0f, 5.0f, 7.0f});
    const auto& image = generator->getImage();
    const auto red = [&](int row) { return image.getData(32, row)[0]; };
    EXPECT_NEAR(red(19), 0.15f, 0.02f) << "the gap";
    EXPECT_NEAR(red(4), Generator::levelRed, 0.05f) << "the first plate";
    EXPECT_NEAR(red(50), Generator::levelRed, 0.05f) << "the second plate";
}

TEST_F(CollisionGenerator, SeedsChangeOnlyTheNoise) {
    const Root first = worldOf(1024, 1), second = worldOf(1024, 2);
    const auto generator = generate(first, {-5.0f, -5.0f, 5.0f, 5.0f});
    int differing = 0;
    const auto& image = generator->getImage();
    for (const glm::ivec2 p : {glm::ivec2(100, 100), glm::ivec2(512, 300), glm::ivec2(900, 1000)}) {
        const float* pixel = image.getData(p.x / 16, p.y / 16);
        const glm::vec4 colour{pixel[0], pixel[1], pixel[2], pixel[3]};
        const float one = generator->pixelHeight(first, p, colour);
        const float two = generator->pixelHeight(second, p, colour);
        const float noiseOne = generator->landHeight(first, p, Generator::levelRed);
        const float noiseTwo = generator->landHeight(second, p, Generator::levelRed);
        EXPECT_NEAR(one - noiseOne, two - noiseTwo, 1e-3f) << p.x;
        differing += std::fabs(noiseOne - noiseTwo) > 1e-3f;
    }
    EXPECT_GT(differing, 0);
}

TEST_F(CollisionGenerator, AWorldHalfAsWideHalvesTheNoiseSpacingAndAmplitude) {
    const auto generator = generate(worldOf(1024), {-5.0f, -5.0f, 5.0f, 5.0f});
    for (const glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(240, 120), glm::ivec2(1002, 36), glm::ivec2(778, 966)}) {
        const float full = generator->landHeight(worldOf(16384), p * 16, Generator::levelRed);
        const float half = generator->landHeight(worldOf(8192), p * 8, Generator::levelRed);
        EXPECT_NEAR(half, full / 2.0f, 1e-3f) << p.x << "," << p.y;
    }
}

TEST_F(CollisionGenerator, OnlyTheCollisionLayerIsServed) {
    const auto generator = generate(worldOf(256), {-5.0f, -5.0f, 5.0f, 5.0f});
    EXPECT_TRUE(generator->getDataTexture({"collision", {0, 0}, 0, 2, false, false}).present());
    const auto answer = generator->getDataTexture({"water", {0, 0}, 0, 0, false, false});
    EXPECT_FALSE(answer.present());
    EXPECT_EQ(answer.resolution, 1);
    EXPECT_EQ(answer.size, glm::ivec2(0));
    EXPECT_TRUE(SandboxSupport::assertReported("Only have collision layer"));
}

} // namespace
