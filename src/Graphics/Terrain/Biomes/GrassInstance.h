#pragma once

#include <glm/vec2.hpp>

#include <cstddef>

namespace Graphics::Terrain::Biomes {

// One blade or cattail of the grass batches, as the grass program reads it
// (three per-instance attributes, 20 bytes apart).
struct GrassInstance {
    // x and z inside the chunk, in the units of the chunk size.
    glm::vec2 position;
    // (sin a, cos a) of the turn a about the vertical.
    glm::vec2 yRotation;
    // In [-0.1, 0.1).
    float heightVariation;
};
static_assert(sizeof(GrassInstance) == 20, "the grass program reads 20-byte records");
static_assert(offsetof(GrassInstance, yRotation) == 8 && offsetof(GrassInstance, heightVariation) == 16);

} // namespace Graphics::Terrain::Biomes
