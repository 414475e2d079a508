#pragma once

#include "Display/Layers/Layer.h"
#include "Graphics/Terrain/Biomes/Biome.h"

namespace Display::Layers {

// Tree or shrub billboards. Tree cards are cut-outs, drawn nearest first
// (the chunks and, from the depth sort, the points inside each) with their
// depth written, so the depth test can turn away the cards behind the
// nearer ones; shrub cards are blended farthest first (see Biome). Far out a
// forest is a canopy of many overlapping cards, nearly all hidden behind the
// nearest: there the layer has its chunks thin their plants (see
// Biome::Thinning), which the eye cannot tell, and near the eye every plant
// stands as it was placed.
class Billboards : public Layer {
public:
    // Where thinning starts: beyond the plant models and the first few
    // hundred units, where a card is a few pixels across. Each doubling of
    // the distance then costs about as many cards as the one before, out to
    // a card a chunk (seven levels, from 12288 units), however far the
    // trees' reach is set.
    static constexpr Graphics::Terrain::Biomes::Biome::Thinning distantThinning{192.0f, 0.25f, 7};

    using Layer::Layer;

    // Whether the layer's cards are cut-outs, drawn nearest first.
    bool cutOuts = true;

    void prepareChunk(Chunk& chunk, const Graphics::Lighting& lighting) override;
    // Whether a draw now may draw any card: the layer is shown and one of its
    // ready chunks lies within the cards' reach (the others are hidden as too
    // far, see Layer::isHidden).
    bool drawsCards() const;

protected:
    // The chunks nearest first for cut-outs, else farthest first.
    void drawChunks(const Graphics::Lighting& lighting) override;
    int chunksBetweenFlushes() const override;
};

} // namespace Display::Layers
