// How single features of the scene look, drawn by the real layers and
// shaders into a window (xvfb): poured lava and painted rainfall, each case
// in a child process of its own.
#include "SceneHarness.h"

#include "Simulation/Data/GPUData.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Worlds/EditCodes.h"
#include "Simulation/Worlds/WorldEdit.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace {

using namespace SceneTest;

class DrawingWindow : public RunnerTest {};

int luminance(glm::ivec3 p) { return (p.r * 30 + p.g * 59 + p.b * 11) / 100; }

// Lava poured on the dry ramp, seen from above and a little south of it.
// Fresh lava glows orange with darker plates of crust drifting on it: its
// pixels keep their hue (red well above green, not clipped to yellow) and
// their brightness varies across the flow rather than filling the brush's
// disc with one flat colour.
TEST_F(DrawingWindow, PouredLavaGlowsOrangeWithDarkerCrustAcrossIt) {
    EXPECT_EXIT(playScene([](SceneHarness& runner) {
                    auto& scene = runner.scene();
                    const glm::ivec2 cell{200, 128};
                    const float ground = SceneSupport::land(cell, sceneCells);
                    const glm::vec3 centre = SceneSupport::worldPoint(cell, ground);
                    scene.camera.place(centre + glm::vec3(0.0f, 900.0f, 500.0f), centre, {2880, 0, 1792});
                    runner.settle();
                    const auto bare = runner.shot("lava_before");

                    Simulation::Worlds::WorldEdit pour;
                    pour.method = std::int32_t(Simulation::Worlds::EditMethod::Smooth);
                    pour.object = std::int32_t(Simulation::Worlds::EditObject::Lava);
                    pour.size = 320.0f;
                    pour.magnitude = 4.0f;
                    pour.position = centre;
                    scene.world->setPaused(false);
                    for (int i = 0; i < 12; ++i) {
                        scene.world->applyEdit(pour);
                        runner.frames(1);
                    }
                    // The lava spreads and crusts over steps, however many a
                    // frame affords.
                    RUNNER_CHECK(runner.steps(30));
                    runner.settle();
                    const auto poured = runner.shot("lava_poured");

                    // The pixels the lava changed, within the brush around its centre.
                    const glm::ivec2 middle = pixelAt(scene.camera, centre);
                    std::vector<glm::ivec3> lava;
                    for (int y = std::max(middle.y - 60, 0); y < std::min(middle.y + 60, sceneWindow.y); ++y)
                        for (int x = std::max(middle.x - 60, 0); x < std::min(middle.x + 60, sceneWindow.x); ++x) {
                            const glm::ivec3 p = pixelOf(poured, x, y), q = pixelOf(bare, x, y);
                            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60)
                                lava.push_back(p);
                        }
                    RUNNER_CHECK(lava.size() > 2000);
                    if (lava.empty())
                        return;
                    int yellow = 0;
                    std::vector<int> bright;
                    for (const auto& p : lava) {
                        yellow += p.g * 100 > p.r * 85;
                        bright.push_back(luminance(p));
                    }
                    std::sort(bright.begin(), bright.end());
                    const int low = bright[bright.size() / 10], high = bright[bright.size() * 9 / 10];
                    std::fprintf(stderr, "lava pixels %zu, yellow %d, brightness 10%% %d 90%% %d\n", lava.size(),
                                 yellow, low, high);
                    RUNNER_CHECK(yellow * 10 < int(lava.size()));
                    RUNNER_CHECK(high - low > 40);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Rainfall painted with the brush onto the pattern in view: in the rainfall
// view the painted patch takes the legend's colours for more rain (the
// purples and blues at the top), never white, which stands for no rain.
TEST_F(DrawingWindow, PaintedRainfallTakesTheLegendsWettestColours) {
    EXPECT_EXIT(playScene([](SceneHarness& runner) {
                    auto& scene = runner.scene();
                    // No rain anywhere in any pattern, nor in force.
                    for (const auto& buffer : scene.world->getLayer("rainfall", 0, {0, 0})->buffers)
                        for (size_t row = 0; row < buffer->textures.size() && row < 3; ++row) {
                            const glm::vec4 dry(0.0f);
                            glClearTexImage(buffer->textures[row].texture->getId(), 0, GL_RGBA, GL_FLOAT, &dry);
                        }
                    runner.display().setRenderGroup(3);
                    runner.settle();
                    const auto before = runner.shot("rainfall_before");
                    const glm::ivec2 cell{200, 128};
                    const glm::vec3 centre = SceneSupport::worldPoint(cell, SceneSupport::land(cell, sceneCells));
                    Simulation::Worlds::WorldEdit paint;
                    paint.method = std::int32_t(Simulation::Worlds::EditMethod::Smooth);
                    paint.object = std::int32_t(Simulation::Worlds::EditObject::Rainfall);
                    paint.size = 640.0f;
                    paint.magnitude = 1.0f;
                    paint.position = centre;
                    paint.currentAttribute = 0;
                    for (int i = 0; i < 6; ++i) {
                        scene.world->applyEdit(paint);
                        runner.frames(1);
                    }
                    runner.settle();
                    const auto painted = runner.shot("rainfall_painted");
                    const glm::ivec2 middle = pixelAt(scene.camera, centre);
                    const glm::ivec3 p = pixelOf(painted, middle.x, middle.y), q = pixelOf(before, middle.x, middle.y);
                    std::fprintf(stderr, "painted centre %d %d %d, before %d %d %d\n", p.r, p.g, p.b, q.r, q.g, q.b);
                    const glm::ivec3 wettest = glm::ivec3(glm::round(Display::displayColours[11] * 255.0f));
                    const glm::ivec3 driest = glm::ivec3(glm::round(Display::displayColours[0] * 255.0f));
                    const auto off = [](glm::ivec3 a, glm::ivec3 b) {
                        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
                    };
                    RUNNER_CHECK(off(q, driest) <= 6);
                    RUNNER_CHECK(off(p, wettest) <= 6);
                    // Far from the brush the land keeps no rain.
                    const glm::ivec2 farCell{120, 128};
                    const glm::ivec2 far = pixelAt(
                        scene.camera, SceneSupport::worldPoint(farCell, SceneSupport::land(farCell, sceneCells)));
                    RUNNER_CHECK(off(pixelOf(painted, far.x, far.y), driest) <= 6);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
