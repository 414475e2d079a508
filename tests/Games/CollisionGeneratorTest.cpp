// The world made from the sandbox's picture: the picture's share of the land
// and the noise's, kept apart by comparing heights at the level red.
#include "SandboxSupport.h"

#include "Games/Components/Sandbox/Collision/Component.h"
#include "Games/Components/Sandbox/Collision/Generator.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Util/Assert.h"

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

TEST_F(CollisionGenerator, BackgroundRaisesTheLandByElevenUnitsAPixelScale) {
    // A square far from both plates sees only the cleared background.
    const Root config = worldOf(1024);
    const auto generator = generate(config, {25.0f, 25.0f, 35.0f, 35.0f});
    const auto& image = generator->getImage();
    ASSERT_EQ(glm::ivec2(image.getWidth(), image.getHeight()), glm::ivec2(64, 64));
    const float red = image.getData(10, 50)[0];
    EXPECT_NEAR(red, 0.15f, 1.0f / 255.0f);

    const glm::ivec2 p{160, 800};
    const float e = (Generator::levelRed - red) * 32.0f;
    EXPECT_NEAR(e, 11.1f, 0.1f);
    const float picture = generator->waterCell(config, p).values[0] - generator->landHeight(config, p, Generator::levelRed);
    EXPECT_NEAR(picture, 64.0f * e * generator->getHeightScale(), 1e-2f);
    EXPECT_FLOAT_EQ(generator->getHeightScale(), 1.6f);
    const auto water = generator->waterCell(config, p).values;
    for (size_t k = 1; k < water.size(); ++k)
        EXPECT_EQ(water[k], 0.0f) << k;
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
    for (const glm::ivec2 p : {glm::ivec2(100, 100), glm::ivec2(512, 300), glm::ivec2(900, 1000)}) {
        const float one = generator->waterCell(first, p).values[0];
        const float two = generator->waterCell(second, p).values[0];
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
