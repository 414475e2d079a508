// The objects in the running scene (xvfb): building markers handed to the
// display's objects layer stand on the land where their buildings are.
#include "Display/SceneHarness.h"

#include "Display/Objects/ObjectsSupport.h"
#include "Simulation/Objects/Type.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace SceneTest;

class ObjectsWindow : public RunnerTest {};

int difference(glm::ivec3 a, glm::ivec3 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST_F(ObjectsWindow, BuildingMarkersStandOnTheLandWhereTheirBuildingsAre) {
    EXPECT_EXIT(playScene([](SceneHarness& runner) {
                    using namespace Simulation::Objects;
                    ObjectsSupport::registerType(BUILDING, 1);
                    const auto before = runner.shot("objects_none");

                    // Four buildings along the ramp east of the pond, each
                    // the game's building scale.
                    const glm::ivec2 cells[] = {{150, 100}, {180, 140}, {210, 110}, {230, 150}};
                    const std::int32_t types[] = {0, 1, 5, 9};
                    std::vector<ObjectsSupport::Member> members;
                    std::vector<glm::vec3> places;
                    for (int i = 0; i < 4; ++i) {
                        const glm::vec3 at =
                            SceneSupport::worldPoint(cells[i], SceneSupport::land(cells[i], sceneCells));
                        members.push_back({at, types[i], 150.0f});
                        places.push_back(at);
                    }
                    ObjectsSupport::GroupMaker maker;
                    runner.display().objects->addComponentGroups(maker.list(maker.make(BUILDING, {0, 0}, members)));
                    runner.frames(4);
                    const auto after = runner.shot("objects_buildings");

                    // Each sign stands a marker's height above its place.
                    const auto& camera = runner.scene().camera;
                    for (const glm::vec3& place : places) {
                        const glm::ivec2 sign = pixelAt(camera, place + glm::vec3(0.0f, 225.0f, 0.0f));
                        const int changed = difference(pixelOf(before, sign.x, sign.y), pixelOf(after, sign.x, sign.y));
                        std::fprintf(stderr, "sign at %d %d changed by %d\n", sign.x, sign.y, changed);
                        RUNNER_CHECK(changed > 60);
                    }
                    // Far from every marker the frame is as it was.
                    const glm::ivec2 sky{20, 5};
                    RUNNER_CHECK(difference(pixelOf(before, sky.x, sky.y), pixelOf(after, sky.x, sky.y)) < 6);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
