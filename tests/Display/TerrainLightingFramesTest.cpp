// The display's shadow maps and lighting over the scene world (a pond in a
// bowl beside a ramp), frame after frame with the real display manager on a
// headless context: the passes run again only when something they read has
// changed, and what the display then holds is exactly what a computation of
// its own, from scratch, gives.
#include "Display/Manager.h"
#include "Display/SceneDisplay.h"
#include "Display/SceneWorld.h"
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/RowWrites.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Texture2d.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Operations/CalculateLighting.h"
#include "Simulation/Data/Operations/TerrainLightingPasses.h"
#include "Simulation/Worlds/EditCodes.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Support/GLTest.h"
#include "Support/WaitUntil.h"
#include "Util/Config.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace SceneSupport;
using Simulation::Data::Operations::CalculateLighting;
using Simulation::Data::Operations::TerrainLightingPasses;

constexpr glm::ivec2 cells{128, 128};
constexpr int heightsRow = Simulation::Data::Layers::Layout::Water::surfaceHeight.row;

using Texels = std::vector<float>;

// A row as the lit shaders sample it: every stored value maps to one float.
Texels rowTexels(const Graphics::LightingLayer& owned, std::size_t row) {
    const auto& layer = dynamic_cast<const Simulation::Data::Layers::Layer&>(owned);
    Texels values(std::size_t(layer.size.x) * std::size_t(layer.size.y) * 4);
    glGetTextureImage(owned.getTexture(row)->getId(), 0, GL_RGBA, GL_FLOAT, GLsizei(values.size() * sizeof(float)),
                      values.data());
    return values;
}

// Everything the two passes write, as stored.
struct Picture {
    Texels shadows1;
    Texels shadows2;
    Texels light;

    bool operator==(const Picture&) const = default;
};

Picture pictureOf(const Graphics::Lighting& lighting) {
    return {rowTexels(*lighting.shadowLayer, 0), rowTexels(*lighting.shadowLayer, 1),
            rowTexels(*lighting.lightingLayer, 0)};
}

class TerrainLightingFrames : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::tie(world, heights, display) =
            openSceneDisplay(cells, camera, {1024.0f, 2800.0f, 2000.0f}, {1024.0f, 300.0f, 1000.0f});
        target = Kit::gl::Fbo::create(320, 200);
        world->setPaused(true);
    }
    void TearDown() override {
        CalculateLighting::occlusionLightingRatio() = 1.5f;
        display.reset();
        heights.reset();
        world.reset();
    }

    // A frame as the game runs one: the world's update (which steps nothing
    // while paused), the display's, the scene drawn, the GPU brought level.
    void frame() {
        world->update();
        display->update();
        {
            Kit::gl::ScopedFramebuffer bound(target);
            display->draw(Util::Time());
        }
        glFinish();
    }

    TerrainLightingPasses& passes() { return dynamic_cast<TerrainLightingPasses&>(*display->lighting.passes); }
    std::uint64_t runs() { return passes().shadowRuns + passes().lightingRuns; }

    // Both passes run whole, once, into layers of their own from the world
    // as it is now, under the display's sun and settings.
    Picture computedAfresh() {
        const Graphics::Lighting& shown = display->lighting;
        Graphics::Lighting fresh;
        fresh.passes = std::make_shared<TerrainLightingPasses>();
        fresh.latitude = shown.latitude;
        fresh.dayOfYear = shown.dayOfYear;
        fresh.shadowStep = shown.shadowStep;
        fresh.hourScale = shown.hourScale;
        fresh.ambientOcclusionEnabled = shown.ambientOcclusionEnabled;
        fresh.setHourOfDay(shown.hourOfDay);
        fresh.createLayers(std::uint32_t(world->resolution), world->size);
        auto water = world->getLayer("water", 0, {0, 0});
        auto debugOutput = world->getLayer("debugOutput", 0, {0, 0});
        EXPECT_TRUE(water && debugOutput);
        if (!water || !debugOutput)
            return {};
        fresh.calculate(*water, *debugOutput, true);
        glFinish();
        return pictureOf(fresh);
    }

    // Enough frames for the lighting to cover every quarter of the map.
    void settle() {
        for (int i = 0; i < CalculateLighting::quarterCount + 1; ++i)
            frame();
    }

    void expectNoRuns(const char* after) {
        const std::uint64_t before = runs();
        for (int i = 0; i < 3; ++i)
            frame();
        EXPECT_EQ(runs(), before) << "a pass ran with nothing it reads changed, " << after;
    }

    DisplaySupport::TestCamera camera;
    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Display::HeightCache> heights;
    std::unique_ptr<Display::Manager> display;
    Kit::gl::FboRef target;
};

TEST_F(TerrainLightingFrames, ThePassesRunAgainOnlyAfterAChangeOfWhatTheyReadAndThenShowAFreshComputation) {
    settle();
    expectNoRuns("the world paused");
    EXPECT_TRUE(pictureOf(display->lighting) == computedAfresh()) << "the first frames";

    // High on the ramp: poured water runs downhill from there.
    const glm::ivec2 cell{97, 64};
    const struct Change {
        const char* name;
        std::function<void()> make;
    } changes[] = {
        {"a stroke of water on the ramp",
         [&] {
             Simulation::Worlds::WorldEdit stroke;
             stroke.method = std::int32_t(Simulation::Worlds::EditMethod::Flat);
             stroke.object = std::int32_t(Simulation::Worlds::EditObject::Water);
             stroke.magnitude = 400.0f;
             stroke.size = float(4 * sceneScale);
             stroke.position = worldPoint(glm::vec2(cell), ramp(cell, cells));
             world->applyEdit(stroke);
         }},
        {"the world's steps carrying it downhill",
         [&] {
             const std::uint64_t writes = Graphics::Terrain::rowWrites("water", heightsRow);
             world->setPaused(false);
             framesUntil([&] { return Graphics::Terrain::rowWrites("water", heightsRow) >= writes + 4; },
                         [&] { world->update(); });
             world->setPaused(true);
             EXPECT_GE(Graphics::Terrain::rowWrites("water", heightsRow), writes + 4) << "the world did not step";
         }},
        {"the hour moving the sun to a later shadow step",
         [&] { display->lighting.setHourOfDay(display->lighting.hourOfDay + 1.5f); }},
        {"ambient occlusion turned off", [&] { display->lighting.ambientOcclusionEnabled = false; }},
        {"ambient occlusion turned on", [&] { display->lighting.ambientOcclusionEnabled = true; }},
        {"a stronger occlusion", [&] { CalculateLighting::occlusionLightingRatio() = 3.0f; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const Picture before = computedAfresh();
        change.make();
        settle();
        expectNoRuns(change.name);
        const Picture after = computedAfresh();
        ASSERT_FALSE(after == before) << "the change moves nothing the passes write, so missing it would not show";
        EXPECT_TRUE(pictureOf(display->lighting) == after) << "the display holds other than a fresh computation";
    }
}

TEST_F(TerrainLightingFrames, TheHourMovingWithinAShadowStepRunsNeitherPass) {
    display->lighting.setHourOfDay(13.0f);
    settle();
    const glm::vec3 first = display->lighting.shadowLightDirection1;
    const glm::vec3 second = display->lighting.shadowLightDirection2;
    display->lighting.setHourOfDay(13.01f);
    ASSERT_EQ(display->lighting.shadowLightDirection1, first) << "the hours chosen lie in two shadow steps";
    ASSERT_EQ(display->lighting.shadowLightDirection2, second);
    expectNoRuns("the hour moved within a shadow step");
    EXPECT_TRUE(pictureOf(display->lighting) == computedAfresh());
}

} // namespace
