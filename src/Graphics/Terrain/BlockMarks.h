#pragma once

#include "Graphics/Terrain/DataTexture.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using GLsync = struct __GLsync*;

namespace Graphics::Terrain {

// Which blocks of a row of the world have something for a layer to show, so
// that the layer can leave out the chunks that would draw nothing. An update
// asks the GPU to mark every block of the row with the layer's own marking
// program, and takes the marks it asked for before once the GPU has written
// them: the answer is a frame late, and the frame never waits for it. Until
// the first answer every place may show something.
//
// The row changes only when the world steps or a tool writes it, far less
// often than the frames come, so an update asks again only when the row's
// texture, size or resolution or its count of writes (RowWrites.h) is no
// longer what the newest answer was asked under. Render thread only.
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
    // chunks and the row's count of writes; without a texture nothing is
    // asked.
    void update(const DataTexture& row, std::uint64_t rowWrites);
    // Whether any block under the world cells from `first` to `last`
    // (inclusive, the world's own cells) may show something.
    bool mayShow(glm::ivec2 first, glm::ivec2 last) const;
    // Whether the area of world cells from `position` (`size` cells, at least
    // one each way) and the cells one past each of its sides may show
    // something: a mesh's border corners take their surface from those.
    bool mayShowAround(glm::ivec2 position, glm::ivec2 size) const;
    bool hasAnswer() const { return answered; }
    // Changes whenever the marks mayShow answers from change (an answer
    // taken or forgotten): what was worked out from them under another count
    // is out of date.
    std::uint64_t marksVersion() const { return versions; }
    // How many times the row has been marked.
    std::uint64_t askCount() const { return asks; }
    // Drops the answer and any request still out, so that marks taken before
    // a pause never hide what came after it: every place may show something
    // again until the next answer.
    void forget();

private:
    // What the marks of a request were made from.
    struct Stamp {
        const void* texture = nullptr;
        // Whether that texture still stands: a new one may be made where a
        // dropped one was.
        std::weak_ptr<const void> textureAlive;
        glm::ivec2 size{0};
        int resolution = 0;
        std::uint64_t writes = 0;
        bool same(const Stamp& other) const;
    };
    static Stamp stampOf(const DataTexture& row, std::uint64_t rowWrites);

    void takeAnswer();
    void ask(const DataTexture& row, Stamp stamp);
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
    Stamp askedStamp;
    std::uint64_t asks = 0;
    std::uint64_t versions = 0;

    bool answered = false;
    int restingFrames = 0;
    std::vector<std::uint8_t> marks;
    glm::ivec2 answerBlocks{0};
    int answerResolution = 1;
    Stamp answerStamp;
};

} // namespace Graphics::Terrain
