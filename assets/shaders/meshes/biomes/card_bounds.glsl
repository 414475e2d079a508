#version 450
// The part of each plant view's rectangle its picture covers, found once
// from the colour atlas: the card is drawn over that part only, so the
// clear margin around a picture (most of a tree's card) costs no pixel.
// A view's bounds are (left, foot, right, top) in 0..1 across and up its
// rectangle, as the card's corners run; none (all 0) for an empty view.

#include "meshes/biomes/plant_buffers.glsl"
#define CARD_BOUNDS_WRITTEN
#include "meshes/biomes/card_bounds_buffer.glsl"
#include "meshes/biomes/atlas_level_size.glsl"

layout(local_size_x = 64) in;

uniform sampler2DArray coloursTexture;

// Texels a side a view is read at: the level where it is about this wide.
// A texel of a smaller level covers its finer ones, so the bounds hold
// every pixel of the picture, to a texel of that level.
const float SAMPLES = 32.0;

void main() {
    int index = int(gl_GlobalInvocationID.x);
    if (index >= plants.length() * VIEWS_A_PLANT)
        return;
    PlantView v = plants[index / VIEWS_A_PLANT].views[index % VIEWS_A_PLANT];
    vec2 atlas = vec2(textureSize(coloursTexture, 0).xy);
    float across = max(v.extent.x * atlas.x, v.extent.y * atlas.y);
    int level = clamp(int(floor(log2(max(across / SAMPLES, 1.0)))), 0, textureQueryLevels(coloursTexture) - 1);
    vec2 size = vec2(atlasLevelSize(coloursTexture, level));
    ivec2 first = max(ivec2(floor(v.coordinate * size)), ivec2(0));
    ivec2 last = min(ivec2(floor((v.coordinate + v.extent) * size)), ivec2(size) - 1);
    vec2 low = vec2(1.0), high = vec2(0.0);
    for (int y = first.y; y <= last.y; ++y)
        for (int x = first.x; x <= last.x; ++x) {
            if (texelFetch(coloursTexture, ivec3(x, y, v.layer), level).a <= 0.0)
                continue;
            // The texel's span in the view's rectangle; the atlas's rows
            // run down from the top, a card's corners up from its foot.
            vec2 from = (vec2(x, y) / size - v.coordinate) / max(v.extent, vec2(1e-6));
            vec2 to = (vec2(x + 1, y + 1) / size - v.coordinate) / max(v.extent, vec2(1e-6));
            low = min(low, vec2(from.x, 1.0 - to.y));
            high = max(high, vec2(to.x, 1.0 - from.y));
        }
    cardBounds[index] = all(lessThan(low, high)) ? vec4(clamp(low, 0.0, 1.0), clamp(high, 0.0, 1.0)) : vec4(0.0);
}
