// The motion camera's flight through its view points, and the stored form of
// a view point.
#include "CameraHarness.h"
#include "Controls/MotionCamera.h"
#include "Support/IndependentNbt.h"
#include "Util/Assert.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>

namespace {

namespace NBT = Util::Serialisation::NBT;
using CameraHarness::oneFrame;
using ViewPoint = Controls::MotionCamera::ViewPoint;

// Pitch (0.5) and the clip planes (0.025 and 65536) are the same for every point, so two points
// differ in eye, yaw and duration alone.
ViewPoint point(glm::vec3 eye, float yaw, double seconds) {
    return {Controls::TerrainCameraSettings(eye, 0.5f, yaw, 0.025f, 65536.0f), Util::Time::fromSeconds(seconds)};
}

class MotionCameraTest : public CameraHarness::WindowTest {
protected:
    // The lambda counts into the fixture's finishes, so cameras flown in one test add to the same
    // count; a test that flies several has to set it back to 0 itself.
    std::unique_ptr<Controls::MotionCamera> fly(const std::vector<ViewPoint>& points) {
        auto camera = std::make_unique<Controls::MotionCamera>(*window, points);
        camera->finished.connect(listener, [this](const bool&) { ++finishes; });
        return camera;
    }
    // Steps until finished; the number of steps taken, or -1.
    int stepsToFinish(Controls::MotionCamera& camera, int limit) {
        // Counts from 1, so that the result is the number of steps taken and not an index.
        // finishes has to be 0 on entry, or the first step already reads as the last.
        for (int i = 1; i <= limit; ++i) {
            camera.step(oneFrame());
            if (finishes > 0)
                return i;
        }
        return -1;
    }

    Util::Listener listener;
    int finishes = 0;
};

TEST_F(MotionCameraTest, MoveTakesTheDurationOfThePointItHeadsFor) {
    // Two points make one leg, timed by the second point: 2.0 seconds x 60 steps = 120, whatever
    // the first point's 7.0 says. A duration of 0 ends on the first step.
    const struct {
        double first, second;
        int steps; // at 60 a second
    } cases[] = {
        {7.0, 2.0, 120},
        {0.0, 0.5, 30},
        {3.0, 0.0, 1},
    };
    for (const auto& c : cases) {
        finishes = 0;
        auto camera = fly({point({0, 100, 0}, 3.1f, c.first), point({60, 40, -30}, -3.1f, c.second)});
        // The limit of 200 lies above the longest case but below the 420 steps that 7 seconds
        // would take, so a leg timed by the first point comes back as -1 and fails.
        const int steps = stepsToFinish(*camera, 200);
        EXPECT_NEAR(steps, c.steps, 1) << c.first << " then " << c.second;
        EXPECT_EQ(camera->getEyePosition(), glm::vec3(60, 40, -30));
    }
}

TEST_F(MotionCameraTest, EyeAndYawMoveLinearlyTheLongWayRound) {
    auto camera = fly({point({0, 100, 0}, 3.1f, 0.0), point({60, 40, -30}, -3.1f, 2.0)});
    // Sixty of the 120 steps put the camera at half of the leg: x (0 + 60) / 2 = 30, y (100 + 40)
    // / 2 = 70, z -30 / 2 = -15.
    for (int i = 0; i < 60; ++i)
        camera->step(oneFrame());
    EXPECT_NEAR(glm::length(camera->getEyePosition() - glm::vec3(30, 70, -15)), 0.0f, 0.01f);
    EXPECT_NEAR(camera->current.settings.yaw, 0.0f, 1e-3f) << "halfway from 3.1 to -3.1 through 0, not through pi";
    EXPECT_EQ(camera->current.settings.nearClip, 0.025f);
}

TEST_F(MotionCameraTest, ThreePointsFinishOnceAndHoldTheLastView) {
    const std::vector<ViewPoint> points{point({0, 100, 0}, 0.0f, 0.0), point({10, 90, 0}, 0.5f, 0.25),
                                        point({20, 80, 5}, 1.0f, 0.25)};
    auto camera = fly(points);
    const int steps = stepsToFinish(*camera, 100);
    // Each leg of a quarter second: 15 frames, or 16 when the sum of sixtieths
    // falls short of it.
    EXPECT_GE(steps, 30);
    EXPECT_LE(steps, 32);
    for (int i = 0; i < 20; ++i)
        camera->step(oneFrame());
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(camera->current.settings, points[2].settings);
    EXPECT_EQ(camera->getEyePosition(), points[2].settings.eyePosition);
}

TEST_F(MotionCameraTest, FewerThanTwoPointsAreRefused) {
    for (size_t count : {0u, 1u}) {
        const std::vector<ViewPoint> points(count, point({0, 10, 0}, 0.0f, 1.0));
        try {
            Controls::MotionCamera camera(*window, points);
            // Reached when the constructor did not throw. FAIL ends the test at once, so if 0
            // points are taken, 1 is not tried.
            FAIL() << count << " points were taken";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), "could not construct motion camera: should be at least two viewpoints");
        }
    }
}

TEST_F(MotionCameraTest, LookAtIsRefused) {
    auto camera = fly({point({0, 100, 0}, 0.0f, 0.0), point({5, 50, 5}, 0.0f, 1.0)});
    camera->step(oneFrame());
    const glm::vec3 eye = camera->getEyePosition();
    camera->lookAt(3, true, {500, 0, 500}, 10.0f);
    EXPECT_EQ(camera->getEyePosition(), eye);
    // The refusal is reported as an assertion text and not thrown, so the test goes on and looks
    // for the sentence inside whatever else the report holds.
    const auto reported = Util::reportedAssertTexts();
    EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [](const std::string& text) {
        return text.find("Motion camera should not lookAt") != std::string::npos;
    }));
}

TEST(MotionCameraViewPoint, MissingChildrenReadAsDefaults) {
    const ViewPoint stored = point({1, 2, 3}, 0.75f, 4.0);
    const struct {
        const char* missing;
        Controls::TerrainCameraSettings settings;
        double seconds;
    } cases[] = {
        {"durationSeconds", stored.settings, 0.0},
        {"camera", Controls::TerrainCameraSettings(), 4.0},
    };
    for (const auto& c : cases) {
        // Built anew for each case, because the erase below alters it and each case must lack just
        // one child.
        auto compound = NBT::fromViewPoint(stored, "root");
        std::erase_if(compound->children, [&](const NBT::TagPtr& child) { return child->name == c.missing; });
        const ViewPoint read = NBT::toViewPoint(*compound);
        EXPECT_EQ(read.settings, c.settings) << "without " << c.missing;
        EXPECT_EQ(read.duration.seconds(), c.seconds) << "without " << c.missing;
    }
}

TEST(MotionCameraViewPoint, DurationTravelsAsFloatSecondsReadByAnIndependentReader) {
    TempFolder folder;
    const ViewPoint stored = point({1, 2, 3}, 0.75f, 2.5);
    const auto read = readIndependently(*NBT::fromViewPoint(stored, "root"), folder);
    ASSERT_EQ(read.status, 0) << read.output;
    // 0.025 has no exact float, so the long number is the nearest float written out as a double.
    // 0.5, 0.75 and 2.5 are exact in binary and print as they were given.
    EXPECT_EQ(read.output, R"({"camera":{"pitch":0.5,"yaw":0.75,"nearClip":0.02500000037252903,)"
                           R"("farClip":65536,"eyePosition":[1,2,3]},"durationSeconds":2.5})");

    const ViewPoint back = NBT::toViewPoint(*NBT::fromViewPoint(stored, "root"));
    EXPECT_EQ(back.duration.seconds(), 2.5);
    EXPECT_EQ(back.settings, stored.settings);
}

} // namespace
