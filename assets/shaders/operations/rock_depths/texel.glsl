// What one texel of the "rockDepths" volume holds, for the pass that writes it
// and the land shader that reads it.
//
// The volume has a texel per cell and height level: (x, level, y). Level k
// stands for the heights from ROCK_DEPTHS_BASE + k R to ROCK_DEPTHS_BASE +
// (k + 1) R, R being ROCK_DEPTH_RESOLUTION (16): with 256 levels that spans
// -1024 to 3072, the full rock column (4096) of the rock layers. Channels
// (RGBA8, each value / 255 as the sampler returns it):
//   r  material code / 255: 0 nothing (the level is above the surface),
//      1 + rock type (1 to 15) for rock, 16 dirt, 17 lava;
//   g  depth of the level's middle below the surface / 4096, 0 above it;
//   b  1 when the level's middle is below the surface, 0 above it;
//   a  0.
// The surface is the top of the land, or of the lava on it.

const float ROCK_DEPTHS_BASE = -1024.0;
const float ROCK_DEPTHS_SPAN = 4096.0;
const int MATERIAL_NONE = 0;
const int MATERIAL_DIRT = 16;
const int MATERIAL_LAVA = 17;

struct RockDepthTexel {
    int material;
    float depth;
    bool belowSurface;
};

vec4 encodeRockDepthTexel(RockDepthTexel texel) {
    return vec4(float(texel.material) / 255.0, clamp(texel.depth / ROCK_DEPTHS_SPAN, 0.0, 1.0),
                texel.belowSurface ? 1.0 : 0.0, 0.0);
}

RockDepthTexel decodeRockDepthTexel(vec4 value) {
    RockDepthTexel texel;
    texel.material = int(value.r * 255.0 + 0.5);
    texel.depth = value.g * ROCK_DEPTHS_SPAN;
    texel.belowSurface = value.b > 0.5;
    return texel;
}

// The level of the volume that holds a height.
float rockDepthLevelOf(float height, int resolution) { return (height - ROCK_DEPTHS_BASE) / float(resolution); }
