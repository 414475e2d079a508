#pragma once

#include "Display/Layers/EdgeSpans.h"
#include "Display/Layers/Layer.h"
#include "Graphics/Terrain/BlockMarks.h"

namespace Display::Layers {

// Water, drawn only over chunks under which the newest marks of the water
// row show water deep enough to see; a chunk reaches one cell past its
// sides, where its border corners take their surface from. The marks are
// asked for as the chunks are updated and answer a frame late; until the
// first answer every chunk passes. The chunks drawn take the marks too, to
// draw only their cells that may show water, and the steps of the chunks
// beside them, to meet them without a gap where one is coarser.
class Water : public Layer {
public:
    using Layer::Layer;

    void updateChunks(const ChunkSet& visibleChunks, const std::vector<ChunkNode>& additional,
                      const DistanceTable& distances) override;
    bool isChunkVisible(const Chunk& chunk) const override;
    void prepareChunk(Chunk& chunk, const Graphics::Lighting& lighting) override;

    const Graphics::Terrain::BlockMarks& getWetness() const { return wetness; }

private:
    void matchEdges();
    static SteppedChunk steppedOf(const Chunk& chunk);

    Graphics::Terrain::BlockMarks wetness{"meshes/water_wetness.glsl"};
};

} // namespace Display::Layers
