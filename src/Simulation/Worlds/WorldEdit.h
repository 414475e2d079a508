#pragma once

#include "Simulation/Worlds/EditCodes.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Simulation::Worlds {

// One brush stroke, as the edit controls, tutorials and autoplay build it
// and the world applies it. A plain value, copied by value.
struct WorldEdit {
    std::int32_t method = 0; // an EditMethod
    std::int32_t object = 0; // an EditObject
    // Negative removes.
    float magnitude = 0.0f;
    // Brush radius in world units.
    float size = 0.0f;
    // Brush centre (x, height, z); the height is that of the picked point.
    glm::vec3 position{0.0f};
    // Carried along; no pass reads it.
    bool flag = false;
    std::int32_t randomSeed = 0;
    // The rainfall attribute a rainfall stroke edits, 0 to 7.
    std::int32_t currentAttribute = 0;

    bool is(EditObject code) const { return object == std::int32_t(code); }
};

} // namespace Simulation::Worlds
