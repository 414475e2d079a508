// The frame as the player sees it: the scene display drawing a real world
// into a window (xvfb), each case in a child process of its own.
#include "SceneHarness.h"

#include <gtest/gtest.h>

#include <glm/mat4x4.hpp>

#include <cstdlib>

namespace {

using namespace SceneTest;

class FrameWindow : public RunnerTest {};

// Where a world point lands in the window, in pixels from the top left.
glm::ivec2 pixelAt(const DisplaySupport::TestCamera& camera, glm::vec3 world) {
    const glm::vec4 clip = camera.persp.getProjectionMatrix() * camera.persp.getViewMatrix() *
                           glm::vec4(world - glm::vec3(camera.offset), 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {int((ndc.x * 0.5f + 0.5f) * float(sceneWindow.x)), int((0.5f - ndc.y * 0.5f) * float(sceneWindow.y))};
}

// The mean of b - r over a small square around a pixel.
float blueness(const Kit::Surface8u& picture, glm::ivec2 at) {
    float sum = 0.0f;
    int count = 0;
    for (int y = at.y - 2; y <= at.y + 2; ++y)
        for (int x = at.x - 2; x <= at.x + 2; ++x) {
            const glm::ivec3 p = pixelOf(picture, x, y);
            sum += float(p.b - p.r);
            ++count;
        }
    return sum / float(count);
}

bool near(glm::ivec3 a, glm::ivec3 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST_F(FrameWindow, TheSceneStandsOnThePlainSkyWithItsPondBluerThanTheLand) {
    EXPECT_EXIT(playScene([](SceneHarness& runner) {
                    const auto picture = runner.shot("group0");
                    const glm::ivec3 sky(136, 231, 247);
                    // The top rows look past the map's far edge.
                    for (int x = 0; x < sceneWindow.x; x += 40)
                        RUNNER_CHECK(near(pixelOf(picture, x, 3), sky, 2));

                    const auto& camera = runner.scene().camera;
                    const glm::vec2 bowl = SceneSupport::bowlCentre(sceneCells);
                    const glm::ivec2 pond = pixelAt(camera, SceneSupport::worldPoint(bowl, SceneSupport::pondLevel));
                    // Dry ramp as far from the eye as the pond, east of it.
                    const glm::ivec2 dryCell{200, int(bowl.y)};
                    const glm::ivec2 dry =
                        pixelAt(camera, SceneSupport::worldPoint(dryCell, SceneSupport::ramp(dryCell, sceneCells)));
                    RUNNER_CHECK(!near(pixelOf(picture, pond.x, pond.y), sky, 10));
                    RUNNER_CHECK(!near(pixelOf(picture, dry.x, dry.y), sky, 10));
                    RUNNER_CHECK(blueness(picture, pond) > blueness(picture, dry) + 20.0f);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
