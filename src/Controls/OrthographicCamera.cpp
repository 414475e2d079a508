/*
 * Builds a square parallel projection from eye, target and halfSize and casts rays from it to the
 * land. Rays follow kitCamera, so new values count only once step has run.
 */
#include "Controls/OrthographicCamera.h"

#include "Controls/LandPointSearch.h"
#include "Simulation/Tools/HeightProvider.h"

#include <glm/geometric.hpp>

namespace Controls {

OrthographicCamera::OrthographicCamera(Simulation::Tools::HeightProvider& heightProvider)
    : heightProvider(heightProvider) {
    updateKitCamera();
}

void OrthographicCamera::updateKitCamera() {
    // The picture is 2 * halfSize across, 64 units for a halfSize of 32, and the depth range
    // reaches behind the eye too.
    kitCamera.setOrtho(-halfSize, halfSize, -halfSize, halfSize, -32768.0f, 32768.0f);
    kitCamera.lookAt(eye, target, glm::vec3(0, 1, 0));
}

void OrthographicCamera::step(const Simulation::Data::TimeElapsed&) { updateKitCamera(); }

// Unlike the terrain camera, the vertical coordinate is mirrored here.
Kit::Ray OrthographicCamera::generateRay(glm::vec2 screenPosition) const {
    return kitCamera.generateRay(screenPosition.x, 1.0f - screenPosition.y, 1.0f);
}

glm::vec3 OrthographicCamera::getViewDirection() const { return glm::normalize(target - eye); }

glm::vec3 OrthographicCamera::landPosition(glm::vec2 screenPosition) {
    return landPointAlongRay(generateRay(screenPosition),
                             [this](glm::vec2 position) { return heightProvider.height(position, 2); });
}

} // namespace Controls
