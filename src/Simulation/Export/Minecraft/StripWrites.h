#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace Simulation::Export::Minecraft {

class Region;

// The block runs a region build places in a strip of columns one chunk wide,
// written chunk by chunk when the strip is done. Written column by column as
// the build walks across the whole region, nearly every block missed the
// cache; a chunk's sections stay in it while its 256 columns are written.
// Runs of one chunk keep their order, so palettes fill in the same order and
// the region comes out the same.
class StripWrites {
public:
    // A region's chunks along z.
    static constexpr size_t chunksAlong = 32;

    // As Region::setBlocks; columns outside the region are ignored.
    void add(glm::ivec2 column, int32_t fromLevel, int32_t toLevel, int32_t id);
    // Writes the runs gathered so far into the region and forgets them.
    void flush(Region& region);

private:
    struct Run {
        glm::ivec2 column;
        int32_t fromLevel;
        int32_t toLevel;
        int32_t id;
    };

    // The runs of each chunk of the strip, in the order they came.
    std::array<std::vector<Run>, chunksAlong> byChunk;
};

} // namespace Simulation::Export::Minecraft
