#include "Controls/MotionCamera.h"

#include "Simulation/Data/TimeElapsed.h"
#include "Util/Animation.h"
#include "Util/Assert.h"
#include "Util/Exception.h"

namespace Controls {

namespace {

constexpr int linear = 0;
// Far beyond any world, so the inner camera never clamps the flight.
constexpr float unbounded = 99999.0f;

template <typename T>
bool advanceAnimation(const std::shared_ptr<Util::Animation<T>>& animation, const Util::Time& time) {
    return animation && animation->update(time);
}

} // namespace

MotionCamera::MotionCamera(Graphics::Window& window, const std::vector<ViewPoint>& viewPoints)
    : inner(window, nullptr, glm::vec2(unbounded)), viewPoints(viewPoints) {
    if (viewPoints.size() < 2)
        throw Exception("could not construct motion camera: should be at least two viewpoints");
    startMove(viewPoints[0], viewPoints[1]);
}

MotionCamera::~MotionCamera() = default;

void MotionCamera::startMove(const ViewPoint& from, const ViewPoint& to) {
    current = from;
    eyeAnimation = std::make_shared<Util::Animation<glm::vec3>>(&current.settings.eyePosition,
                                                                 to.settings.eyePosition, to.duration, linear);
    // Yaw is a plain number here: a move across the half turn goes the long way.
    yawAnimation =
        std::make_shared<Util::Animation<float>>(&current.settings.yaw, to.settings.yaw, to.duration, linear);
    pitchAnimation =
        std::make_shared<Util::Animation<float>>(&current.settings.pitch, to.settings.pitch, to.duration, linear);
}

void MotionCamera::step(const Simulation::Data::TimeElapsed& elapsed) {
    const Util::Time& time = elapsed.frame;
    bool done = advanceAnimation(eyeAnimation, time);
    done = advanceAnimation(yawAnimation, time) || done;
    done = advanceAnimation(pitchAnimation, time) || done;
    inner.applySettings(current.settings);
    // The inner camera always steps one frame at 60 a second, whatever the
    // frame took.
    inner.step(Simulation::Data::TimeElapsed::fixedFrame());
    if (!done)
        return;
    eyeAnimation.reset();
    yawAnimation.reset();
    pitchAnimation.reset();
    current = viewPoints[next];
    if (++next == viewPoints.size())
        finished.emit(true);
    else
        startMove(current, viewPoints[next]);
}

void MotionCamera::lookAt(int, bool, const glm::vec3&, float) { DH_ASSERT(false, "Motion camera should not lookAt"); }

} // namespace Controls
