#version 450
// One square of the map's tree canopy: what a wood looks like from further
// than its cards are drawn. Out of the "trees" store's two rows, the share
// of the square's cells where a tree stands (the cards' own test of a
// standing plant), and the colour its cards give it before light: the mean
// of the tree's drawn picture (see tree_pictures.frag), times its tint as
// the billboard shading takes it and the mean of the leaf variations. The colour is kept
// multiplied by the share, so the land's filtered reads fade a wood's edge
// into open ground instead of into black.

#include "generated/layer_layout.glsl"
#include "meshes/biomes/plant_card.glsl"

uniform sampler2DRect placed;   // row 0: plant, type, rotation, height
uniform sampler2DRect colours;  // row 1: red, green, blue, alpha
uniform ivec2 store_offset;
uniform ivec2 store_size;
uniform int store_resolution;
uniform int cellsPerSquare;

uniform sampler2DRect pictures;         // per plant: its drawn picture's mean colour
uniform sampler2D atlasTexture;         // leaf variations, rows by family
uniform bool usingTextureAtlas;

out vec4 canopy;

// As the billboard shading reads its leaf variations.
const float TREE_VARIATION_ROW = 0.5 / 16.0;

vec3 variationMean() {
    if (!usingTextureAtlas)
        return vec3(1.0);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i)
        sum += textureLod(atlasTexture, vec2((float(i) + 0.5) / 8.0, TREE_VARIATION_ROW), 0.0).rgb;
    return sum / 8.0 * 2.0;
}

ivec2 storeTexel(ivec2 cell) {
    vec2 t = store_resolution > 0 ? vec2(cell) / float(store_resolution) : vec2(cell) * float(max(-store_resolution, 1));
    return ivec2(floor(t)) - store_offset;
}

void main() {
    ivec2 first = ivec2(gl_FragCoord.xy) * cellsPerSquare;
    vec3 sum = vec3(0.0);
    int trees = 0;
    for (int z = 0; z < cellsPerSquare; ++z)
        for (int x = 0; x < cellsPerSquare; ++x) {
            ivec2 texel = storeTexel(first + ivec2(x, z));
            if (any(lessThan(texel, ivec2(0))) || any(greaterThanEqual(texel, store_size)))
                continue;
            int plant = int(texelFetch(placed, texel)[PLANTS_PLANT]);
            if (plant <= 0 || plant >= textureSize(pictures).x)
                continue;
            vec3 picture = texelFetch(pictures, ivec2(plant, 0)).rgb;
            vec4 c = texelFetch(colours, texel);
            vec3 tint = vec3(c[PLANTS_RED], c[PLANTS_GREEN], c[PLANTS_BLUE]);
            sum += picture * cardTint(tint);
            ++trees;
        }
    float cells = float(cellsPerSquare * cellsPerSquare);
    canopy = vec4(sum * variationMean() / cells, float(trees) / cells);
}
