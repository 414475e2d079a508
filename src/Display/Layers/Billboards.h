#pragma once

#include "Display/Layers/Layer.h"
#include "Graphics/Terrain/Biomes/Biome.h"

namespace Display::Layers {

// Tree or shrub billboards. Far out a forest is a canopy of many overlapping
// cards, nearly all hidden behind the nearest: there the layer has its
// chunks thin their plants (see Biome::Thinning), which the eye cannot
// tell, and near the eye every plant stands as it was placed. Every card is
// blended farthest first. The layer can instead draw the cards past the near
// trees as cut-outs that write depth, nearest first, so a card hidden behind
// nearer ones is hardly shaded: about a tenth of the frame on a software
// renderer, but their screen door shows as a grain where the far canopy lets
// the ground through, which the eye can tell, so it is off.
class Billboards : public Layer {
public:
    // Where thinning starts: beyond the plant models and the first few
    // hundred units, where a card is a few pixels across. Each doubling of
    // the distance then costs about as many cards as the one before, out to
    // a card a chunk (seven levels, from 12288 units), however far the
    // trees' reach is set.
    static constexpr Graphics::Terrain::Biomes::Biome::Thinning distantThinning{192.0f, 0.25f, 7};
    // Where the cut-outs start, ahead of the eye: where a card's soft edge
    // is less than a pixel wide at play height; and the band over which the
    // cards go over to them one by one.
    static constexpr float distantCutOut = 192.0f;
    static constexpr float distantCutOutBand = 96.0f;

    using Layer::Layer;

    void prepareChunk(Chunk& chunk, const Graphics::Lighting& lighting) override;

    // Off, every plant is drawn at every distance, as placed.
    bool thinsDistantPlants = true;
    Graphics::Terrain::Biomes::Biome::Thinning thinning = distantThinning;
    // On, the thinned cards read their squares' plants from counts each
    // chunk makes once when its plants change; off, each card counts its
    // square every frame.
    bool countsSquaresOnce = true;
    // On, the far cards are cut-outs drawn nearest first; off, every card is
    // blended farthest first, at every distance.
    bool cutsOutDistantPlants = false;
    float cutOutFrom = distantCutOut;
    float cutOutBand = distantCutOutBand;

protected:
    void drawChunks(const Graphics::Lighting& lighting) override;

private:
    Graphics::Terrain::Biomes::Biome::Part drawing = Graphics::Terrain::Biomes::Biome::Part::Whole;
};

} // namespace Display::Layers
