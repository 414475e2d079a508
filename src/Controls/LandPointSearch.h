#pragma once

#include "Platform/Kit/Ray.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>

namespace Controls {

// The land height at a map position (x, z).
using LandHeight = std::function<float(glm::vec2)>;

// The first point of the ray at or below the land: a march of twentieths of
// the distance to the ground plane, then exactly 28 halvings of the last
// step. The result is the ray point at the last halving, not the land under
// it. A ray starting under the land searches the step behind its origin.
glm::vec3 landPointAlongRay(const Kit::Ray& ray, const LandHeight& landHeight);

} // namespace Controls
