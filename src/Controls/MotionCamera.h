#pragma once

#include "Controls/Camera.h"
#include "Util/Cameras/MotionCameraViewPoint.h"
#include "Controls/TerrainCamera.h"
#include "Util/Signal.h"

#include <memory>
#include <vector>

namespace Util {
template <typename T>
class Animation;
}

namespace Controls {

// Flies the view through a list of view points, one after the other, for
// recorded camera moves. An inner terrain camera does the drawing.
class MotionCamera : public Camera {
public:
    using ViewPoint = MotionCameraViewPoint;

    // Throws Exception when there are fewer than two view points: there is
    // nowhere to fly.
    MotionCamera(Graphics::Window& window, const std::vector<ViewPoint>& viewPoints);
    ~MotionCamera() override;

    void step(const Simulation::Data::TimeElapsed& elapsed) override;
    Kit::Ray generateRay(glm::vec2 screenPosition) const override { return inner.generateRay(screenPosition); }
    const Kit::Camera& getCinderCamera() const override { return inner.getCinderCamera(); }
    // Refused: the flight decides where the camera looks.
    void lookAt(int direction, bool topDown, const glm::vec3& centre, float distance) override;
    glm::vec3 getEyePosition() const override { return inner.getEyePosition(); }
    glm::vec3 getViewDirection() const override { return inner.getViewDirection(); }
    glm::ivec3 getCameraOffset() const override { return inner.getCameraOffset(); }
    glm::vec3 landPosition(glm::vec2 screenPosition) override { return inner.landPosition(screenPosition); }

    // The animated view; its duration is carried along but not used.
    ViewPoint current;
    // Raised once, when the last view point is reached.
    Util::Signal<bool> finished;

private:
    void startMove(const ViewPoint& from, const ViewPoint& to);

    TerrainCamera inner;
    std::vector<ViewPoint> viewPoints;
    size_t next = 1;
    std::shared_ptr<Util::Animation<glm::vec3>> eyeAnimation;
    std::shared_ptr<Util::Animation<float>> yawAnimation, pitchAnimation;
};

} // namespace Controls
