#pragma once

#include "Controls/Camera.h"
#include "Platform/Kit/CameraOrtho.h"

namespace Simulation::Tools {
class HeightProvider;
}

namespace Controls {

// A parallel view placed by its owner (the tiled image export moves it from
// tile to tile): write eye, target and halfSize, then step.
class OrthographicCamera : public Camera {
public:
    explicit OrthographicCamera(Simulation::Tools::HeightProvider& heightProvider);

    void step(const Simulation::Data::TimeElapsed& elapsed) override;
    Kit::Ray generateRay(glm::vec2 screenPosition) const override;
    const Kit::Camera& getCinderCamera() const override { return kitCamera; }
    void lookAt(int, bool, const glm::vec3&, float) override {}
    glm::vec3 getEyePosition() const override { return eye; }
    glm::vec3 getViewDirection() const override;
    glm::vec3 landPosition(glm::vec2 screenPosition) override;

    glm::vec3 eye{16, 16, 144};
    glm::vec3 target{0, 0, 128};
    float halfSize = 32;

private:
    void updateKitCamera();

    Simulation::Tools::HeightProvider& heightProvider;
    Kit::CameraOrtho kitCamera;
};

} // namespace Controls
