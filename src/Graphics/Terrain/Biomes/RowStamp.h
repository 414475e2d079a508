#pragma once

#include "Graphics/Terrain/DataTexture.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

namespace Graphics::Terrain::Biomes {

// What a billboard chunk worked out once from one of its data rows was
// worked out from: the row (its texture, placement and count of writes) and
// the chunk's placement. A row changed in place, replaced or let go no
// longer matches, so the work is done again only when it must be.
struct RowStamp {
    const void* texture = nullptr;
    std::weak_ptr<const void> alive;
    glm::ivec2 offset{0}, size{0};
    int resolution = 0;
    std::uint64_t writes = 0;
    glm::ivec2 chunkSize{0};
    glm::ivec3 worldOffset{0};
    float cellsAPoint = 0.0f;

    static RowStamp of(const DataTexture& row, glm::ivec2 chunkSize, glm::ivec3 worldOffset, float cellsAPoint) {
        return {row.texture.get(), row.texture, row.offset, row.size, row.resolution, row.writes,
                chunkSize, worldOffset, cellsAPoint};
    }

    bool same(const RowStamp& other) const {
        return texture == other.texture && !alive.expired() && !other.alive.expired() && offset == other.offset &&
               size == other.size && resolution == other.resolution && writes == other.writes &&
               chunkSize == other.chunkSize && worldOffset == other.worldOffset && cellsAPoint == other.cellsAPoint;
    }
};

} // namespace Graphics::Terrain::Biomes
