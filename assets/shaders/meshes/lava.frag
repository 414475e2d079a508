#version 450
// Lava glows by its texture array: hot lava shows the molten images, cooling
// lava the crusted ones, drifting with the texture offsets the lava pass
// moves along the flow. The glow is its own light; the sun only adds to it.

#include "meshes/cover_shading.glsl"
#include "generated/layer_layout.glsl"

in vec3 worldPosition;
in vec2 cellPosition;
out vec4 fragColour;

uniform sampler2DRect data4;  // lava row 0: lavaHeight, addedLava, unused2, landAdd
uniform sampler2DRect data5;  // lava row 2: textureOffsetX, textureOffsetZ, lavaDisplayHeight, temperature
uniform sampler2DRect landHeight1;     // grid-point heights at the chunk's resolution
uniform int resolution;
uniform sampler2DArray displayTexture;  // molten (layer 0) to crusted (layer 3)
uniform sampler2D noiseTexture;
uniform vec2 noiseTextureSize;
uniform ivec2 data1_size;
uniform ivec3 cameraOffset;
uniform int water_resolution;
uniform float lightAdjust;
uniform bool USE_TEXTURE_TILING_ENHANCEMENTS;

// Cells of the lava layer one lava image spans. The fragment's position is
// in world units, so it is taken to the layer's cells first: a span in world
// units would shrink the plates below a cell, where the mipmaps blur them
// into one flat colour at any usual distance.
const float IMAGE_CELLS = 12.0;

vec2 toTexels(vec2 cells, int scale) {
    return scale > 0 ? cells / float(scale) : cells * float(max(-scale, 1));
}

float landTexel(ivec2 t) {
    return texelFetch(landHeight1, clamp(t, ivec2(0), textureSize(landHeight1) - 1))[LAND_HEIGHT];
}

float landHeightAt(vec2 cells) {
    vec2 t = toTexels(cells, resolution);
    ivec2 base = ivec2(floor(t));
    vec2 f = t - vec2(base);
    return mix(mix(landTexel(base), landTexel(base + ivec2(1, 0)), f.x),
               mix(landTexel(base + ivec2(0, 1)), landTexel(base + ivec2(1, 1)), f.x), f.y);
}

vec4 lavaImage(vec2 uv, float layer) {
    float low = floor(layer);
    vec4 a = texture(displayTexture, vec3(uv, low));
    vec4 b = texture(displayTexture, vec3(uv, min(low + 1.0, 3.0)));
    return mix(a, b, layer - low);
}

void main() {
    ivec2 texel = clamp(ivec2(floor(toTexels(cellPosition, water_resolution))), ivec2(0), max(data1_size - 1, ivec2(0)));
    float depth = texelFetch(data4, texel)[LAVA_HEIGHT];
    // At the flow's edge the surface slopes down into the land.
    if (depth <= 0.0 || worldPosition.y - float(cameraOffset.y) < landHeightAt(cellPosition))
        discard;
    vec4 state = texelFetch(data5, texel);
    float heat = clamp(state[LAVA_TEMPERATURE], 0.0, 1.0);
    float layer = (1.0 - heat) * 3.0;
    vec2 cells = toTexels(cellPosition, water_resolution);
    vec2 uv = cells / IMAGE_CELLS + state.xy;
    vec4 image = lavaImage(uv, layer);
    if (USE_TEXTURE_TILING_ENHANCEMENTS)
        image = mix(image, lavaImage(uv * 0.37 + vec2(0.31, 0.17), layer), 0.35);
    float flicker = texture(noiseTexture, cells / max(noiseTextureSize, vec2(1.0)) * 4.0).r;

    vec3 lit = image.rgb * sunAndSky(faceNormal(worldPosition)) * lightAdjust;
    // The melt between the plates shines by its own light while it is hot,
    // in its own colour: it takes the place of the lit colour rather than
    // adding to it, so bright melt stays orange instead of clipping to a flat
    // yellow, and the crust plates stay dark against it.
    float melt = clamp(heat * (1.0 - image.a), 0.0, 1.0);
    vec3 glow = image.rgb * (0.95 + 0.35 * flicker);
    vec3 colour = mix(lit, glow, melt);
    fragColour = vec4(colour, smoothstep(0.0, 0.5, depth));
}
