// The camera interface: a camera's flags and base answers, the point of a
// view ray on a plane, and the land-point search along a ray.
#include "Controls/Camera.h"
#include "Controls/CameraPointOnPlane.h"
#include "Controls/LandPointSearch.h"
#include "Platform/Kit/CameraPersp.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

// Draws with a kit perspective camera and answers no land.
class PlainCamera : public Controls::Camera {
public:
    // The camera's own aspect ratio is passed on, so screen positions run from 0 to 1 in both
    // directions and (0.5, 0.5) is the middle.
    Kit::Ray generateRay(glm::vec2 screen) const override {
        return persp.generateRay(screen.x, screen.y, persp.getAspectRatio());
    }
    const Kit::Camera& getCinderCamera() const override { return persp; }
    void lookAt(int, bool, const glm::vec3&, float) override {}
    glm::vec3 landPosition(glm::vec2) override { return glm::vec3(0.0f); }

    // Public so that the tests can place the camera directly.
    Kit::CameraPersp persp;
};

// The eye position, view direction and offset are the base class's answers, since PlainCamera does
// not override them; they do not follow the kit camera inside it.
TEST(ControlsCamera, FreshCameraIsEnabledActiveAndWithoutARenderOrigin) {
    PlainCamera camera;
    EXPECT_TRUE(camera.enabled);
    EXPECT_TRUE(camera.active);
    EXPECT_FALSE(camera.useCameraOffset);
    EXPECT_EQ(camera.getEyePosition(), glm::vec3(0.0f));
    EXPECT_EQ(camera.getViewDirection(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera.getCameraOffset(), glm::ivec3(0));
}

TEST(ControlsCamera, PointOnPlaneAlongTheViewRay) {
    PlainCamera camera;
    camera.persp.setPerspective(60.0f, 1.0f, 1.0f, 1000.0f);
    // Looks down at 45 degrees, so the ray moves as far along z as it changes in height. From the
    // eye at 50, the plane at 10 is met at z = -40, and the plane at 80, which is 30 above the
    // eye, at z = +30.
    camera.persp.lookAt({0, 50, 0}, {0, 0, -50});
    const glm::vec3 centre = Controls::cameraPointOnPlane(camera, {0.5f, 0.5f}, 10.0f);
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 10.0f, 1e-4f);
    EXPECT_NEAR(centre.z, -40.0f, 1e-3f);
    const glm::vec3 behind = Controls::cameraPointOnPlane(camera, {0.5f, 0.5f}, 80.0f);
    EXPECT_NEAR(behind.z, 30.0f, 1e-3f) << "a plane above the eye is met behind it";
    EXPECT_NEAR(Controls::cameraPointOnPlane(camera, {0.5f, 0.5f}).y, 0.0f, 1e-4f);

    camera.persp.setEyePoint({3, 50, 4});
    camera.persp.setOrientation(glm::quat(1, 0, 0, 0)); // looking along -z, level
    // A level ray never meets the plane. The answer is then the origin lifted to the plane's
    // height, with nothing taken from the eye's x of 3 and z of 4.
    EXPECT_EQ(Controls::cameraPointOnPlane(camera, {0.5f, 0.5f}, 7.0f), glm::vec3(0.0f, 7.0f, 0.0f))
        << "a ray parallel to the plane";
}

TEST(LandPointSearch, FlatLandIsFoundWithinTheLastHalvingsStep) {
    const struct {
        glm::vec3 eye, direction;
        float land;
    } cases[] = {
        {{10, 100, 10}, {0, -1, 0}, 10.0f},
        {{0, 400, 0}, {0.6f, -0.8f, 0}, 37.25f},
        {{-500, 3000, 200}, {0.3f, -0.5f, 0.81f}, 0.37f},
        {{5, 2, 5}, {1, -0.01f, 0}, 1.5f},
    };
    for (const auto& c : cases) {
        const Kit::Ray ray(c.eye, glm::normalize(c.direction));
        // The length of the ray down to height 0, not to the land: from 400 high with a slope of
        // -0.8 it is 500.
        const double distance = -double(c.eye.y) / double(ray.getDirection().y);
        const glm::vec3 found = Controls::landPointAlongRay(ray, [&](glm::vec2) { return c.land; });
        // The allowed error is a twentieth of that length, halved 27 times. For a length of 500
        // this is 25 / 2^27, about 1.9e-7, finer than a float's spacing at these heights, so the
        // comparison is made in double.
        EXPECT_LT(std::abs(double(found.y) - double(c.land)), distance / 20.0 / std::ldexp(1.0, 27))
            << c.eye.x << " " << c.land;
        // Projects the found point onto the ray; what remains beside the projection is its
        // distance from the ray.
        const float along = glm::dot(found - c.eye, ray.getDirection());
        EXPECT_NEAR(glm::length(found - (c.eye + ray.getDirection() * along)), 0.0f, 1e-3f) << "on the ray";
    }
}

TEST(LandPointSearch, EyeUnderTheLandSearchesTheStepBehindIt) {
    const Kit::Ray ray({10, 20, 10}, {0, -1, 0});
    const glm::vec3 found = Controls::landPointAlongRay(ray, [](glm::vec2) { return 50.0f; });
    // The distance to the ground is 20: the search runs between 1 behind the eye and the eye.
    EXPECT_GT(found.y, 20.0f);
    // A twentieth of the distance of 20 is 1, which limits how far above the eye the result may
    // lie. The land at 50 is never reached.
    EXPECT_LE(found.y, 21.0f);
    EXPECT_EQ(found.x, 10.0f);
    EXPECT_EQ(found.z, 10.0f);
}

TEST(LandPointSearch, RayAwayFromTheGroundEndsAtTheEye) {
    // The ray climbs, so its distance to height 0 is negative: -10 / 0.8 = -12.5. The search must
    // settle on the eye rather than return a point behind it.
    const Kit::Ray ray({0, 10, 0}, {0.6f, 0.8f, 0});
    const glm::vec3 found = Controls::landPointAlongRay(ray, [](glm::vec2) { return 0.0f; });
    EXPECT_NEAR(glm::length(found - glm::vec3(0, 10, 0)), 0.0f, 1e-6f);
}

} // namespace
