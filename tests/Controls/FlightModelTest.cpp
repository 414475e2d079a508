// The flight model: the rigid body's step checked against an independent
// double-precision integration, the wings' forces, the engine, the stick and
// the one aircraft the game flies.
#include "Controls/Flight/Airplane.h"
#include "Controls/Flight/BuildAircraft.h"
#include "Controls/Flight/Polars.h"
#include "Controls/Flight/SimpleEngine.h"

#include <gtest/gtest.h>

#include <eigen3/Eigen/Dense>
#include <eigen3/Eigen/Geometry>

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

Eigen::Vector3d toEigen(const glm::vec3& v) { return {v.x, v.y, v.z}; }
// glm indexes a matrix by column first and Eigen by row first, hence the swapped indices; copying
// them in the same order would give the transpose.
Eigen::Matrix3d toEigen(const glm::mat3& m) {
    Eigen::Matrix3d result;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result(row, column) = m[column][row];
    return result;
}

// The body's state, stepped with Eigen in doubles: orientation by the
// quaternion derivative q' = q (0, w) / 2, rates by Euler's equations with the
// given inverse inertia and tensor.
struct ReferenceBody {
    Eigen::Vector3d position, velocity, angularVelocity;
    Eigen::Quaterniond orientation;
    // The two are set separately and need not be inverses of each other: the test pairs the
    // aircraft's tensor with the inverse of the default one, as the body under test does.
    Eigen::Matrix3d inertia, inverseInertia;
    double mass;

    // Force and torque in the body frame, as a surface at a point gives them.
    void step(const Eigen::Vector3d& bodyForce, const Eigen::Vector3d& point, double dt) {
        // The force comes in body axes, so it is turned into world axes before gravity is taken
        // off the world's y.
        Eigen::Vector3d acceleration = orientation * bodyForce / mass;
        acceleration.y() -= 9.80665;
        // The limit acts on the old velocity, before this step's acceleration, so a step may end
        // slightly above 300. Moving it after the sum would no longer match the body.
        if (velocity.norm() > 300.0)
            velocity *= 300.0 / velocity.norm();
        velocity += acceleration * dt;
        // Position uses the velocity just updated, not the one the step began with (semi-implicit
        // Euler).
        position += velocity * dt;

        const Eigen::Vector3d torque = point.cross(bodyForce);
        // The cross term is the gyroscopic torque. It vanishes for a tensor that is a multiple of
        // the identity, but with the aircraft's uneven tensor it changes the rates even when no
        // torque acts.
        angularVelocity += inverseInertia * (torque - angularVelocity.cross(inertia * angularVelocity)) * dt;
        // The limit holds for each axis separately, so the length of the vector can still exceed
        // 0.5.
        angularVelocity = angularVelocity.cwiseMax(-0.5).cwiseMin(0.5);

        // The rates are in body axes, so the spin multiplies the orientation from the right; from
        // the left they would be read as world axes.
        const Eigen::Quaterniond spin = orientation * Eigen::Quaterniond(0.0, angularVelocity.x(),
                                                                         angularVelocity.y(), angularVelocity.z());
        // Adding the derivative lengthens the unit quaternion by a factor of sqrt(1 + (|w| dt /
        // 2)²), which the normalising after it removes.
        orientation.coeffs() += spin.coeffs() * (dt / 2.0);
        orientation.normalize();
    }
};

// Each case runs for 600 steps of 1/600 s, one second in all. In the rate limit case the torque is
// (0, 0, 3) x (0, 4000, 0) = (-12000, 0, 0); times 1/40 that is -300 rad/s², so the very first
// step already reaches -0.5 rad/s.
TEST(FlightRigidBody, StepsAgreeWithAnIndependentIntegration) {
    const glm::mat3 aircraftTensor = phi::buildAircraft()->inertia;
    const struct {
        const char* what;
        glm::mat3 inertia;
        glm::vec3 angularVelocity, force, point;
    } cases[] = {
        {"a spinning body with the aircraft's tensor, no torque", aircraftTensor, {0.3f, -0.2f, 0.4f}, {}, {}},
        {"a steady push off the centre", aircraftTensor, {0.05f, 0.0f, -0.1f}, {300, 800, -200}, {-4.6f, 0.5f, 2.7f}},
        {"a push strong enough to meet the rate limit", aircraftTensor, {}, {0, 4000, 0}, {0, 0, 3}},
        {"the default body", glm::mat3(40.0f), {0.1f, 0.2f, 0.3f}, {10, 0, 0}, {0, 1, 0}},
    };
    constexpr float dt = 1.0f / 600.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        phi::RigidBody body;
        body.inertia = c.inertia; // as the aircraft does: the inverse stays the default's
        body.mass = 1000.0f;
        body.angularVelocity = c.angularVelocity;
        body.velocity = {55.0f, 1.0f, -2.0f};
        // A start turned about a skew axis makes body and world axes differ, so that mixing them
        // up shows in the result.
        body.orientation = glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 2, 3)));

        ReferenceBody reference{{0, 0, 0},
                                toEigen(body.velocity),
                                toEigen(body.angularVelocity),
                                Eigen::Quaterniond(Eigen::AngleAxisd(0.4, Eigen::Vector3d(1, 2, 3).normalized())),
                                toEigen(c.inertia),
                                Eigen::Matrix3d::Identity() / 40.0,
                                1000.0};
        for (int i = 0; i < 600; ++i) {
            // The push is added again in each pass because update clears the sums at its end.
            body.addForceAtPoint(c.force, c.point);
            body.update(dt);
            reference.step(toEigen(c.force), toEigen(c.point), dt);
        }
        const Eigen::Quaterniond& q = reference.orientation;
        // Either sign of a quaternion is the same turn.
        const double agreement = std::abs(q.w() * body.orientation.w + q.x() * body.orientation.x +
                                          q.y() * body.orientation.y + q.z() * body.orientation.z);
        EXPECT_NEAR(agreement, 1.0, 1e-6);
        // The tolerances widen from rates to velocity to position, as position sums up the
        // velocity's rounding error over the steps.
        EXPECT_LT((toEigen(body.angularVelocity) - reference.angularVelocity).norm(), 1e-4);
        EXPECT_LT((toEigen(body.velocity) - reference.velocity).norm(), 1e-3);
        EXPECT_LT((toEigen(body.position) - reference.position).norm(), 1e-2);
    }
}

TEST(FlightRigidBody, InverseInertiaIsFixedWhenTheBodyIsMade) {
    const auto aircraft = phi::buildAircraft();
    // 0.025 is 1/40, the inverse of the default tensor. The aircraft receives its own tensor, with
    // 812.5 and more on the diagonal, without the inverse being worked out again.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_FLOAT_EQ(aircraft->inverseInertia[column][row], row == column ? 0.025f : 0.0f);

    // A tensor handed to the body's constructor does get its inverse: 1/2 = 0.5.
    const phi::RigidBody given(5.0f, glm::mat3(2.0f));
    EXPECT_FLOAT_EQ(given.inverseInertia[1][1], 0.5f);
    EXPECT_EQ(given.mass, 5.0f);
}

// With mass 100 and a step of one second, a force of 100 adds 1 m/s. So 400 is first cut to 300
// and then becomes 301, while (0, -300, 400), of length 500, is scaled by 300/500 to (0, -180,
// 240), which keeps its direction.
TEST(FlightRigidBody, SpeedIsLimitedBeforeTheStepsAcceleration) {
    const struct {
        glm::vec3 velocity, force;
        glm::vec3 expected;
    } cases[] = {
        {{400, 0, 0}, {}, {300, 0, 0}},
        {{0, -300, 400}, {}, {0, -180, 240}},
        {{400, 0, 0}, {100, 0, 0}, {301, 0, 0}}, // pushed past the limit within the step
        {{250, 0, 0}, {100, 0, 0}, {251, 0, 0}},
    };
    for (const auto& c : cases) {
        phi::RigidBody body(100.0f);
        // Gravity would add to y and blur the expected values.
        body.applyGravity = false;
        body.velocity = c.velocity;
        body.force = c.force;
        body.update(1.0f);
        EXPECT_NEAR(body.velocity.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(body.velocity.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(body.velocity.z, c.expected.z, 1e-3f);
        EXPECT_NEAR(body.position.x, c.expected.x, 1e-3f) << "moved with the new velocity";
    }
}

// On x the step would add 1000 * 0.025 * 0.1 = 2.5 to 0.49, so the result is cut to exactly 0.5; y
// mirrors it. On z the change is 3 * 0.025 * 0.1 = 0.0075, well inside the limit.
TEST(FlightRigidBody, EachRateIsHeldWithinHalfARadianPerSecond) {
    phi::RigidBody body;
    body.angularVelocity = {0.49f, -0.49f, 0.0f};
    body.torque = {1000.0f, -1000.0f, 3.0f};
    body.update(0.1f);
    EXPECT_EQ(body.angularVelocity.x, 0.5f);
    EXPECT_EQ(body.angularVelocity.y, -0.5f);
    EXPECT_NEAR(body.angularVelocity.z, 3.0f * 0.025f * 0.1f, 1e-6f) << "a small rate is left alone";
    EXPECT_EQ(body.force, glm::vec3(0.0f));
    EXPECT_EQ(body.torque, glm::vec3(0.0f)) << "sums start afresh every step";
}

// The wing keeps a pointer to the airfoil, so the argument must outlive the wing; don't pass a
// temporary. The wing sits at the body's origin with its normal up, and the expected forces count
// its area as 1 and its aspect ratio as 5.
phi::Wing testWing(const phi::Airfoil& airfoil) {
    return {1.0f, 2.0f, 0.5f, 5.0f, &airfoil, {0, 1, 0}, {0, 0, 0}, 0.0f, 1.0f};
}

TEST(FlightWing, LiftsAndDragsFromTheLocalAirflow) {
    // Level with the ground at 10 m/s and 5 degrees nose up, at sea level:
    // lift 0.5475, drag 0.008386 plus induced 0.5475² / (5 pi).
    const float density = 1.2237064f;
    // Half the density times the speed squared: 1.2237064 * 0.5 * 10² = 61.185. That makes the
    // lift about 33.5 and the drag about 1.68.
    const float k = density * 0.5f * 100.0f;
    const float lift = 0.5475f * k;
    const float drag = (0.008386f + 0.5475f * 0.5475f / (5.0f * float(M_PI))) * k;
    phi::RigidBody body;
    body.position = {0, 0, 0};
    body.velocity = {10, 0, 0};
    body.orientation = glm::angleAxis(glm::radians(5.0f), glm::vec3(0, 0, 1));
    testWing(phi::symmetricSectionPolar()).applyForces(body, 0.0f);
    // The forces are summed in world axes. Drag points against the flight, along -x, and lift
    // stands at right angles to the airflow, not to the tilted wing.
    EXPECT_NEAR(body.force.x, -drag, 1e-2f);
    EXPECT_NEAR(body.force.y, lift, 1e-2f);
    EXPECT_NEAR(body.force.z, 0.0f, 1e-4f);

    // Nose down the same amount: the section is read at -5 degrees and its lift pushes down.
    phi::RigidBody down = body;
    // The copied body brings the first wing's force with it, which would be added to the second
    // result.
    down.force = glm::vec3(0.0f);
    down.orientation = glm::angleAxis(glm::radians(-5.0f), glm::vec3(0, 0, 1));
    testWing(phi::symmetricSectionPolar()).applyForces(down, 0.0f);
    const auto below = phi::symmetricSectionPolar().sample(-5.0f);
    EXPECT_LT(below.lift, -0.5f);
    EXPECT_NEAR(down.force.y, below.lift * k, 1e-2f);
    // Induced drag goes with the square of the lift, so it adds to the drag for negative lift too.
    EXPECT_NEAR(down.force.x, -(below.drag + below.lift * below.lift / (5.0f * float(M_PI))) * k, 1e-2f);
}

// The flap adds sqrt(0.25) = 0.5 of the section's greatest lift, 1.3892, at full control input. At
// 0 degrees the symmetric section has no lift of its own, so y must be 0.6946 * 61.185, about
// 42.5.
TEST(FlightWing, FlapsAddLiftInProportionToTheRootOfTheirShare) {
    phi::Wing wing = testWing(phi::symmetricSectionPolar());
    wing.flapRatio = 0.25f;
    wing.controlInput = 1.0f;
    wing.aspectRatio = 1e9f; // no induced drag in the way
    phi::RigidBody body;
    body.velocity = {10, 0, 0};
    wing.applyForces(body, 0.0f);
    const float k = 1.2237064f * 0.5f * 100.0f;
    EXPECT_NEAR(body.force.y, 0.5f * 1.3892f * k, 1e-2f) << "level flight: only the flap lifts";
}

// When falling flat, the airflow runs along the wing's normal, so a cross product of the two has
// no length and normalising it would give NaN. Turning gives no airflow because the wing sits at
// the centre of the turn, and for the same reason no case yields torque.
TEST(FlightWing, NoForceWithoutAirflowAndNoNaNWithAirflowAlongTheNormal) {
    const struct {
        const char* what;
        glm::vec3 velocity, angularVelocity;
        bool forced;
    } cases[] = {
        {"standing still", {}, {}, false},
        {"drifting below the threshold", {1e-9f, 0, 0}, {}, false},
        {"turning about the wing's own centre", {}, {0.3f, 0.2f, 0.1f}, false},
        {"falling flat", {0, -20, 0}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        phi::RigidBody body;
        body.velocity = c.velocity;
        body.angularVelocity = c.angularVelocity;
        testWing(phi::symmetricSectionPolar()).applyForces(body, 0.0f);
        EXPECT_EQ(body.force != glm::vec3(0.0f), c.forced);
        EXPECT_FALSE(std::isnan(body.force.y));
        EXPECT_EQ(body.torque, glm::vec3(0.0f));
    }
}

// The ratio is compared, not the difference, so that thin air is held to the same 0.2 percent:
// 1.2237 at sea level against 1.2250 is off by about 0.11 percent.
TEST(FlightAtmosphere, DensityFollowsTheStandardAtmosphere) {
    const struct {
        float altitude, density;
    } table[] = {{0, 1.2250f}, {1000, 1.1117f}, {2000, 1.0066f}, {5000, 0.73643f}};
    for (const auto& row : table)
        EXPECT_NEAR(phi::airDensity(row.altitude) / row.density, 1.0f, 0.002f) << row.altitude;
}

TEST(FlightEngine, PushesAlongTheBodyAxisWithoutTorqueFromTheOrigin) {
    phi::SimpleEngine engine({0, 0, 0}, 2500.0f);
    engine.throttle = 0.7f;
    phi::RigidBody body;
    body.orientation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    engine.applyForces(body, 0.0f);
    EXPECT_NEAR(body.force.x, 0.0f, 1e-3f);
    // 0.7 of the thrust of 2500 is 1750.
    EXPECT_NEAR(body.force.z, -1750.0f, 1e-2f) << "x turned a quarter about up points along -z";
    EXPECT_EQ(body.torque, glm::vec3(0.0f));

    // Torque is taken in body axes: (0, 1, 0) x (100, 0, 0) = (0, 0, -100), whatever way the body
    // is turned. The first engine left no torque behind, so the same body can be used again.
    phi::SimpleEngine high({0, 1, 0}, 100.0f);
    high.throttle = 1.0f;
    high.applyForces(body, 0.0f);
    EXPECT_EQ(body.torque, glm::vec3(0.0f, 0.0f, -100.0f)) << "pushing above the centre pitches down";
}

// Stick x moves the two main wings in opposite directions, z the elevator and y the rudder, both
// with the sign reversed. The last case shows the clamp to -1..1: (3, -2, 5) acts like (1, -1, 1).
TEST(FlightAirplane, TheStickDeflectsTheControlSurfaces) {
    const struct {
        glm::vec3 joystick;
        float left, right, elevator, rudder;
    } cases[] = {
        {{1, 0, 0}, 1, -1, 0, 0},
        {{0, 0, 1}, 0, 0, -1, 0},
        {{0, 1, 0}, 0, 0, 0, -1},
        {{-0.5f, 0.25f, -0.75f}, -0.5f, 0.5f, 0.75f, -0.25f},
        {{3, -2, 5}, 1, -1, -1, 1},
    };
    for (const auto& c : cases) {
        auto aircraft = phi::buildAircraft();
        aircraft->joystick = c.joystick;
        aircraft->update(1.0f / 600.0f);
        EXPECT_EQ(aircraft->wings[0].controlInput, c.left);
        EXPECT_EQ(aircraft->wings[1].controlInput, c.right);
        EXPECT_EQ(aircraft->wings[2].controlInput, c.elevator);
        EXPECT_EQ(aircraft->wings[3].controlInput, c.rudder);
    }
}

TEST(FlightAirplane, EnginesRunAtTheAircraftsThrottle) {
    // The plane holds a pointer to the engine, so the engine is declared first and outlives it.
    phi::SimpleEngine engine({0, 0, 0}, 1000.0f);
    phi::Airplane plane(1000.0f, glm::mat3(500.0f), {}, {&engine});
    plane.applyGravity = false;
    plane.throttle = 0.5f;
    plane.update(1.0f);
    EXPECT_EQ(engine.throttle, 0.5f);
    // Half of 1000 is a force of 500; on a mass of 1000 for one second it gives 0.5 m/s.
    EXPECT_FLOAT_EQ(plane.velocity.x, 0.5f);
    EXPECT_FLOAT_EQ(plane.inverseInertia[0][0], 0.025f);
}

TEST(FlightAircraft, IsBuiltFromItsMassElements) {
    const auto aircraft = phi::buildAircraft();
    EXPECT_EQ(aircraft->mass, 1000.0f);
    EXPECT_EQ(aircraft->position, glm::vec3(2048.0f, 2000.0f, 2048.0f));
    EXPECT_NEAR(aircraft->velocity.x, 55.555557f, 1e-5f);
    EXPECT_NEAR(aircraft->inertia[0][0], 812.5f, 0.05f);
    EXPECT_NEAR(aircraft->inertia[1][1], 1405.0f, 0.05f);
    EXPECT_NEAR(aircraft->inertia[2][2], 646.7f, 0.05f);

    // The off-diagonal products, from the elements' masses worked out again here.
    const double volumes[] = {1.47 * 0.1 * 5.5, 1.47 * 0.1 * 8.085, 1.675 * 0.1 * 2, 1.0 * 2.04 * 0.1, 16.0};
    const Eigen::Vector3d positions[] = {{-0.2, 0.5, -2.7}, {-0.2, 0.5, 2.7}, {-4.6, -0.1, 0}, {-4.6, 0, 0}, {0, 0, 0}};
    double total = 0;
    for (double v : volumes)
        total += v;
    Eigen::Matrix3d tensor = Eigen::Matrix3d::Zero();
    for (int i = 0; i < 5; ++i) {
        const Eigen::Vector3d& p = positions[i];
        // Each element counts as a point mass, its share of the 1000 going by volume. The last
        // lies at the origin and adds nothing here, but its volume of 16 out of 18.536 takes most
        // of the mass. For the first diagonal entry, (0.8085 + 1.1885) / 18.536 * 1000 * 7.54
        // gives the 812.5 above.
        tensor += volumes[i] / total * 1000.0 * (p.squaredNorm() * Eigen::Matrix3d::Identity() - p * p.transpose());
    }
    EXPECT_LT((toEigen(aircraft->inertia) - tensor).norm(), 1e-2);

    ASSERT_EQ(aircraft->wings.size(), 4u);
    // Addresses are compared, so the polar functions must return the same object on each call.
    EXPECT_EQ(aircraft->wings[0].airfoil, &phi::camberedSectionPolar());
    EXPECT_EQ(aircraft->wings[2].airfoil, &phi::symmetricSectionPolar());
    EXPECT_EQ(aircraft->wings[3].normal, glm::vec3(0, 0, 1));
    EXPECT_EQ(aircraft->wings[1].position, glm::vec3(-0.2f, 0.5f, 2.7f));
    ASSERT_EQ(aircraft->engines.size(), 1u);
    auto* engine = dynamic_cast<phi::SimpleEngine*>(aircraft->engines[0]);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->thrust, 2500.0f);
    EXPECT_EQ(engine->position, glm::vec3(0.0f));
}

// That is 36000 steps with the stick held off centre.
TEST(FlightAircraft, FliesOnForAMinuteWithoutLosingItsState) {
    auto aircraft = phi::buildAircraft();
    aircraft->throttle = 0.7f;
    aircraft->joystick = {0.3f, 0.0f, -0.2f};
    for (int i = 0; i < 600 * 60; ++i)
        aircraft->update(1.0f / 600.0f);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_TRUE(std::isfinite(aircraft->position[axis]));
        EXPECT_LE(std::abs(aircraft->angularVelocity[axis]), 0.5f);
    }
    EXPECT_NEAR(glm::length(aircraft->orientation), 1.0f, 1e-5f);
    // The margin over 300 is for the last step's acceleration, which is added after the limit.
    EXPECT_LT(glm::length(aircraft->velocity), 310.0f);
}

} // namespace
