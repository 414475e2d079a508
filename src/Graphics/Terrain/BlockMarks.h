#pragma once

#include "Graphics/Terrain/DataTexture.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

using GLsync = struct __GLsync*;

namespace Graphics::Terrain {

// Which blocks of a row of the world have something for a layer to show, so
// that the layer can leave out the chunks that would draw nothing. Each
// update asks the GPU to mark every block of the row with the layer's own
// marking program, and takes the marks it asked for before once the GPU has
// written them: the answer is a frame late, and the frame never waits for
// it. Until the first answer every place may show something. Render thread
// only.
//
// The marking program reads the row through the sampler "row" (its size in
// "row_size") and writes one word a block, nonzero where any texel of the
// block shows something (see meshes/block_marks.glsl).
class BlockMarks {
public:
    // Row texels a block side.
    static constexpr int blockTexels = 8;
    // Frames without a new request after an answer that marked every block.
    static constexpr int restAfterFullAnswer = 30;

    explicit BlockMarks(std::string program);
    ~BlockMarks();
    BlockMarks(const BlockMarks&) = delete;
    BlockMarks& operator=(const BlockMarks&) = delete;

    // Once a frame, with the row as the display hands it to the layer's
    // chunks; without a texture nothing is asked.
    void update(const DataTexture& row);
    // Whether any block under the world cells from `first` to `last`
    // (inclusive, the world's own cells) may show something.
    bool mayShow(glm::ivec2 first, glm::ivec2 last) const;
    // Whether the area of world cells from `position` (`size` cells, at least
    // one each way) and the cells one past each of its sides may show
    // something: a mesh's border corners take their surface from those.
    bool mayShowAround(glm::ivec2 position, glm::ivec2 size) const;
    bool hasAnswer() const { return answered; }
    // Drops the answer and any request still out, so that marks taken before
    // a pause never hide what came after it: every place may show something
    // again until the next answer.
    void forget();

private:
    void takeAnswer();
    void ask(const DataTexture& row);
    void allocate(glm::ivec2 blocks);
    void release();

    std::string programName;
    // Written by the GPU, mapped for reading for the buffer's life.
    unsigned buffer = 0;
    const std::uint32_t* mapped = nullptr;
    glm::ivec2 bufferBlocks{0};
    GLsync fence = nullptr;
    // What the pending request was asked over.
    glm::ivec2 askedBlocks{0};
    int askedResolution = 1;

    bool answered = false;
    int restingFrames = 0;
    std::vector<std::uint8_t> marks;
    glm::ivec2 answerBlocks{0};
    int answerResolution = 1;
};

} // namespace Graphics::Terrain
