#pragma once

#include "Graphics/Terrain/DataTexture.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

using GLsync = struct __GLsync*;

namespace Graphics::Terrain {

// Which blocks of the world hold water deep enough to show, so that the
// water layer can leave out the chunks that would only draw dry cells under
// the land. Each update asks the GPU to mark every block of the water row
// and takes the marks it asked for before once the GPU has written them: the
// answer is a frame late, and the frame never waits for it. Until the first
// answer every place may hold water. Render thread only.
class WaterMeshWetness {
public:
    // Water texels a block side.
    static constexpr int blockTexels = 8;

    WaterMeshWetness() = default;
    ~WaterMeshWetness();
    WaterMeshWetness(const WaterMeshWetness&) = delete;
    WaterMeshWetness& operator=(const WaterMeshWetness&) = delete;

    // Once a frame, with the water row 0 as the display hands it to the
    // water chunks; without a texture nothing is asked.
    void update(const DataTexture& water);
    // Whether any block under the world cells from `first` to `last`
    // (inclusive, the world's own cells) may hold water.
    bool mayHoldWater(glm::ivec2 first, glm::ivec2 last) const;
    bool hasAnswer() const { return answered; }

private:
    void takeAnswer();
    void ask(const DataTexture& water);
    void allocate(glm::ivec2 blocks);
    void release();

    // Written by the GPU, mapped for reading for the buffer's life.
    unsigned buffer = 0;
    const std::uint32_t* mapped = nullptr;
    glm::ivec2 bufferBlocks{0};
    GLsync fence = nullptr;
    // What the pending request was asked over.
    glm::ivec2 askedBlocks{0};
    int askedResolution = 1;

    bool answered = false;
    std::vector<std::uint8_t> wet;
    glm::ivec2 answerBlocks{0};
    int answerResolution = 1;
};

} // namespace Graphics::Terrain
