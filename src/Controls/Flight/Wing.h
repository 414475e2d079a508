#pragma once

#include <glm/vec3.hpp>

namespace phi {

struct Airfoil;
class RigidBody;

// Air density in kg/m³ at an altitude in metres, from the standard atmosphere.
float airDensity(float altitude);

// A lifting surface: lift and drag from its local airflow and its section's
// polar, with a share of the surface working as a control surface.
struct Wing {
    void applyForces(RigidBody& body, float dt) const;

    float area;
    // Span and chord describe the surface; the forces use area and aspect ratio.
    float span;
    float chord;
    // span² / area, given rather than computed.
    float aspectRatio;
    // Shared by every wing of that section.
    const Airfoil* airfoil;
    // Body frame.
    glm::vec3 normal;
    // Body frame, the centre of pressure.
    glm::vec3 position;
    float flapRatio;
    // Span efficiency of the induced drag.
    float efficiency;
    // -1..1, set by the aircraft every step.
    float controlInput = 0.0f;
};

} // namespace phi
