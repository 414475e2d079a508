#pragma once

#include "Display/Layers/Layer.h"
#include "Display/Layers/SurfacePoints.h"

#include <string>

namespace Display::Layers {

// The display's land. On a single-sampled frame the ground is drawn in two
// passes: the chunks' triangles write only the ground point each pixel shows
// (and the frame's depth), then one draw over the frame a group of chunks
// runs the ground's shading once a visible pixel. The software rasteriser
// shades a whole block of pixels wherever a triangle touches it, and the far
// ground's triangles are a few pixels each: drawn directly, the ground's
// long program ran several times a pixel. A multisampled frame (and the
// wireframe view) draws every chunk with its ground program directly, as the
// points would give each pixel one sample's ground.
class LandLayer : public Layer {
public:
    LandLayer(std::string name, glm::ivec2 chunkSize, Graphics::Terrain::DataTextureProvider* provider);

    // Off, every frame draws each chunk with its ground program directly.
    bool shadedOnceAPixel = true;

protected:
    void drawChunks(const Graphics::Lighting& lighting) override;

private:
    void drawInTwoPasses(const Graphics::Lighting& lighting);

    SurfacePoints points;
};

} // namespace Display::Layers
