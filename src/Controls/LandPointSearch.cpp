#include "Controls/LandPointSearch.h"

#include <glm/vec3.hpp>

namespace Controls {

namespace {

constexpr int marchSteps = 20;
constexpr int halvings = 28;
// The ground plane's distance when the ray never meets it.
constexpr double parallelDistance = 1000.0;

struct RayPoint {
    glm::dvec3 position;
    float land;

    // Still above the land and above the ground plane.
    bool above() const { return double(land) < position.y && position.y >= 0.0; }
};

} // namespace

// The walk runs in double: in single floats the last halvings of a long ray
// would no longer move the point, and the result could sit a whole float
// step of the eye's distance away from the land.
glm::vec3 landPointAlongRay(const Kit::Ray& ray, const LandHeight& landHeight) {
    const glm::dvec3 origin(ray.getOrigin());
    const glm::dvec3 direction(ray.getDirection());
    const auto at = [&](double t) {
        const glm::dvec3 position = origin + direction * t;
        return RayPoint{position, landHeight(glm::vec2(float(position.x), float(position.z)))};
    };

    double distance = parallelDistance;
    if (direction.y != 0.0)
        distance = -origin.y / direction.y;
    const double step = distance / marchSteps;

    double t = 0.0;
    while (distance > 0.0) {
        const RayPoint point = at(t);
        if (point.position.y <= double(point.land) || point.position.y < 0.0)
            break;
        t += step;
        if (t >= distance)
            break;
    }

    double low = t - step;
    double high = t;
    RayPoint last = at(t);
    for (int i = 0; i < halvings; ++i) {
        const double middle = (low + high) / 2.0;
        last = at(middle);
        if (last.above())
            low = middle;
        else
            high = middle;
    }
    return glm::vec3(last.position);
}

} // namespace Controls
