#pragma once

#include "Display/Layers/Layer.h"
#include "Graphics/Terrain/BlockMarks.h"

namespace Display::Layers {

// Lava, drawn only over chunks under which the newest marks of the lava row
// show lava, and within them over the span of rows of cells that may; a
// chunk or a row reaches one cell past its sides, where its border corners
// take their surface from. The marks are asked for as the chunks are
// updated and answer a frame late; until the first answer every chunk
// passes.
class Lava : public Layer {
public:
    using Layer::Layer;

    void updateChunks(const ChunkSet& visibleChunks, const std::vector<ChunkNode>& additional,
                      const DistanceTable& distances) override;
    bool isChunkVisible(const Chunk& chunk) const override;
    // Within a chunk that is drawn, only the span of rows of cells that may
    // show lava.
    void prepareChunk(Chunk& chunk, const Graphics::Lighting& lighting) override;

    const Graphics::Terrain::BlockMarks& getMarks() const { return marks; }

private:
    Graphics::Terrain::BlockMarks marks{"meshes/lava_marks.glsl"};
};

} // namespace Display::Layers
