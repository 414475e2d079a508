/*
 * Checks the camera matrices, picking rays and frustum against values worked out by hand. A test
 * sets up a CameraPersp or CameraOrtho, places it with lookAt where the view matters, and then
 * asks for a matrix, a ray or a frustum. Rays are judged by where they meet a plane, which ties
 * generateRay to calcPlaneIntersection and calcPosition. Depth is tested in both the usual and the
 * reversed range, since the two use different clip conventions.
 */
#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/CameraPersp.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>

namespace {

using Kit::CameraOrtho;
using Kit::CameraPersp;

// Window depth of an eye-space distance in front of the camera.
float depthAt(const Kit::Camera& camera, float distance) {
    // The camera looks along its own -z, so a point ahead has a negative z.
    const glm::vec4 clip = camera.getProjectionMatrix() * glm::vec4(0.0f, 0.0f, -distance, 1.0f);
    const float ndc = clip.z / clip.w;
    // A -1 to 1 range is mapped onto 0 to 1, so callers can compare both conventions alike.
    return camera.isZeroToOneDepth() ? ndc : ndc * 0.5f + 0.5f;
}

TEST(CameraTest, PerspectiveMatrixMatchesHandComputedValues) {
    CameraPersp camera;
    camera.setPerspective(90.0f, 2.0f, 1.0f, 101.0f);
    const glm::mat4 p = camera.getProjectionMatrix();
    // f = 1 / tan(45 degrees) = 1.
    EXPECT_FLOAT_EQ(p[0][0], 0.5f);
    // The matrix is indexed column first, so p[3][2] below is column 3, row 2. With near 1 and far
    // 101 the depth terms are -(101 + 1) / (101 - 1) and -2 * 101 * 1 / (101 - 1).
    EXPECT_FLOAT_EQ(p[1][1], 1.0f);
    EXPECT_FLOAT_EQ(p[2][2], -102.0f / 100.0f);
    EXPECT_FLOAT_EQ(p[3][2], -2.0f * 101.0f / 100.0f);
    // This -1 puts the distance into w, and the divide by w then gives the perspective.
    EXPECT_FLOAT_EQ(p[2][3], -1.0f);
    EXPECT_NEAR(depthAt(camera, 1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(depthAt(camera, 101.0f), 1.0f, 1e-6f);
}

TEST(CameraTest, ReversedDepthPutsNearAtOneAndFarAtZero) {
    CameraPersp camera;
    camera.setPerspective(60.0f, 1.5f, 0.5f, 1000.0f);
    camera.setReversedDepth(true);
    const glm::mat4 p = camera.getProjectionMatrix();
    // The terms are near / (far - near) and near * far / (far - near). At distance 0.5 they give
    // (500 - 0.25) / 999.5 = 0.5, which divided by w = 0.5 is 1.
    EXPECT_FLOAT_EQ(p[2][2], 0.5f / 999.5f);
    EXPECT_FLOAT_EQ(p[3][2], 500.0f / 999.5f);
    EXPECT_NEAR(depthAt(camera, 0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(depthAt(camera, 1000.0f), 0.0f, 1e-6f);
    // Halfway in reciprocal distance is halfway in depth: 1 / d = (1/n + 1/f) / 2.
    const float middle = 2.0f / (1.0f / 0.5f + 1.0f / 1000.0f);
    // The middle lies at about 0.9995, so half of the depth range is spent on the first half unit
    // past the near plane.
    EXPECT_NEAR(depthAt(camera, middle), 0.5f, 1e-5f);
}

TEST(CameraTest, LookAtBuildsTheViewMatrix) {
    CameraPersp camera;
    camera.lookAt({10.0f, 5.0f, 0.0f}, {0.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // Looking down -x: the world's -x is the view's -z, the world's +z the view's -x... checked by points.
    const glm::vec4 target = camera.getViewMatrix() * glm::vec4(0.0f, 5.0f, 0.0f, 1.0f);
    EXPECT_NEAR(target.x, 0.0f, 1e-5f);
    EXPECT_NEAR(target.y, 0.0f, 1e-5f);
    EXPECT_NEAR(target.z, -10.0f, 1e-5f);
    // A point 3 above the eye shows that the up vector maps to the view's +y.
    const glm::vec4 above = camera.getViewMatrix() * glm::vec4(10.0f, 8.0f, 0.0f, 1.0f);
    EXPECT_NEAR(above.y, 3.0f, 1e-5f);
    const glm::vec4 side = camera.getViewMatrix() * glm::vec4(10.0f, 5.0f, -2.0f, 1.0f);
    EXPECT_NEAR(side.x, 2.0f, 1e-5f); // -z is to the right when looking down -x
    EXPECT_NEAR(glm::length(camera.getViewDirection() - glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);
}

TEST(CameraTest, OrthographicMatrixMatchesHandComputedValues) {
    // The planes come as left, right, bottom, top, near, far. Near may be negative, which takes in
    // things behind the eye.
    CameraOrtho camera(-4.0f, 4.0f, -2.0f, 2.0f, -10.0f, 30.0f);
    const glm::mat4 p = camera.getProjectionMatrix();
    EXPECT_FLOAT_EQ(p[0][0], 2.0f / 8.0f);
    EXPECT_FLOAT_EQ(p[1][1], 2.0f / 4.0f);
    EXPECT_FLOAT_EQ(p[2][2], -2.0f / 40.0f);
    EXPECT_FLOAT_EQ(p[3][2], -20.0f / 40.0f);
    // Here w stays 1, so there is no perspective divide and depth is linear in distance.
    EXPECT_FLOAT_EQ(p[3][3], 1.0f);
}

TEST(CameraTest, RaysThroughScreenPositionsHitTheGroundWhereExpected) {
    // Eye 10 above the origin looking straight down, z up the screen.
    CameraPersp camera;
    camera.setPerspective(90.0f, 1.0f, 0.1f, 100.0f);
    // The up vector can't be the world's y here: it would be parallel to the view direction and
    // leave the sideways axis undefined.
    camera.lookAt({0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    struct Case {
        float u, v, aspect;
        glm::vec3 hit;
    };
    // tan(45 degrees) = 1: the screen edges reach 10 units aside at distance 10.
    const Case cases[] = {
        {0.5f, 0.5f, 1.0f, {0, 0, 0}},
        {1.0f, 0.5f, 1.0f, {10, 0, 0}},
        {0.5f, 1.0f, 1.0f, {0, 0, -10}},
        {0.0f, 0.25f, 2.0f, {-20, 0, 5}},
    };
    // The last case traced: u = 0 is the left edge, -1 * aspect 2 * distance 10 = -20 in x. v =
    // 0.25 is half way down from the centre, 5 units, and as up is -z that gives z = +5. The
    // aspect handed to generateRay counts, not the 1.0 set on the camera.
    for (const auto& c : cases) {
        const Kit::Ray ray = camera.generateRay(c.u, c.v, c.aspect);
        float t = 0.0f;
        ASSERT_TRUE(ray.calcPlaneIntersection({0, 0, 0}, {0, 1, 0}, &t));
        const glm::vec3 hit = ray.calcPosition(t);
        EXPECT_NEAR(glm::length(hit - c.hit), 0.0f, 1e-4f) << c.u << "," << c.v;
    }
}

TEST(CameraTest, PlaneTestFailsOnlyWhenParallel) {
    const Kit::Ray ray({0, 5, 0}, {1, 0, 0});
    float t = 42.0f;
    EXPECT_FALSE(ray.calcPlaneIntersection({0, 0, 0}, {0, 1, 0}, &t));
    // A failed test leaves the caller's t untouched.
    EXPECT_EQ(t, 42.0f);
    // A plane behind the origin still gives its (negative) distance.
    const Kit::Ray up({0, 5, 0}, {0, 2, 0});
    ASSERT_TRUE(up.calcPlaneIntersection({0, 1, 0}, {0, 1, 0}, &t));
    // t counts in lengths of the direction as given, which is not normalised: 5 + (-2) * 2 = 1,
    // the height of the plane.
    EXPECT_FLOAT_EQ(t, -2.0f);
}

TEST(CameraTest, OrthographicRaysRunParallelFromTheImagePlane) {
    CameraOrtho camera(-8.0f, 8.0f, -8.0f, 8.0f, -100.0f, 100.0f);
    camera.lookAt({0, 50, 0}, {0, 0, 0}, {0, 0, -1});
    const Kit::Ray ray = camera.generateRay(0.75f, 0.5f, 1.0f);
    float t = 0.0f;
    ASSERT_TRUE(ray.calcPlaneIntersection({0, 0, 0}, {0, 1, 0}, &t));
    // u = 0.75 of a width of 16 from -8 gives x = 4, at whatever distance the plane lies.
    EXPECT_NEAR(glm::length(ray.calcPosition(t) - glm::vec3(4, 0, 0)), 0.0f, 1e-4f);
}

TEST(CameraTest, FrustumBoxTestForBothDepthRanges) {
    // Reversing depth swaps which clip bounds are near and far, but must not change what counts as
    // visible.
    for (bool reversed : {false, true}) {
        CameraPersp camera;
        camera.setPerspective(60.0f, 1.0f, 1.0f, 100.0f);
        camera.setReversedDepth(reversed);
        camera.lookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
        const Kit::Frustum frustum = camera.getFrustum();
        struct Case {
            Kit::AxisAlignedBox box;
            bool inside;
        };
        // Touching the volume is enough to be inside, as the last box shows. For the box on the
        // right, the half width at distance 11 is 11 * tan(30 degrees), about 6.4, well short of
        // 30.
        const Case cases[] = {
            {{{-1, -1, -11}, {1, 1, -9}}, true},     // ahead
            {{{-1, -1, 5}, {1, 1, 7}}, false},       // behind
            {{{-1, -1, -200}, {1, 1, -150}}, false}, // past the far plane
            {{{-1, -1, -0.5f}, {1, 1, -0.2f}}, false}, // before the near plane
            {{{30, -1, -11}, {31, 1, -9}}, false},   // far off to the right
            {{{-1, -1, -150}, {1, 1, -50}}, true},   // across the far plane
        };
        for (const auto& c : cases)
            EXPECT_EQ(frustum.intersects(c.box), c.inside) << reversed << " " << c.box.min.z;
        EXPECT_TRUE(frustum.contains({0, 0, -50}));
        EXPECT_FALSE(frustum.contains({0, 0, -101}));
    }
}

} // namespace
