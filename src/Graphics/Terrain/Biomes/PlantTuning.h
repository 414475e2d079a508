#pragma once

namespace Graphics::Terrain::Biomes {

// The tuning values the plant billboards and the grass hand their programs,
// changed live from the developer tools. Render thread only.
struct PlantTuning {
    // Billboards.
    bool debugBillboards = false;
    int displayMode = 0;
    float widthScale = 1.0f;
    // Billboards take the outline each rendered view carries instead of its
    // whole rectangle, so fewer empty pixels are blended.
    bool useCustomVertices = true;
    // How many of the rendered views around the viewer a many-view billboard
    // blends: 1 to 3 of the nearest, or 0 for as many as the performance
    // settings' number of views asks (all four around the viewer when more
    // than one).
    int viewInterpolation = 0;

    // Grass.
    float normalRounding = 1.0f;
    bool stepping = true;
    float lightingAdjust = 1.2f;
    float existsNoiseDivisor = 1.0f;
    float ambientBase = 0.6f;
    float ambientEdgeDistance = 0.2f;
    float viewSpaceThickening = 0.0f;
    float colourVariation = 1.5f;
};

// The process's one set.
PlantTuning& plantTuning();

// Every plant program draws at a quarter of the plants' nominal size.
inline constexpr float globalPlantScale = 0.25f;

} // namespace Graphics::Terrain::Biomes
