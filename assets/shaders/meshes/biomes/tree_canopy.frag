#version 450
// One square of the map's tree canopy: what a wood looks like from further
// than its cards are drawn. Out of the "trees" store's two rows, how much of
// the square its trees' cards would cover seen from straight above: the
// area of the picture on each standing tree's card (as the cards size it,
// see tree_pictures.frag) summed over the square, against the square's area;
// and the colour its cards give it before light: the mean of each tree's
// drawn picture, times its tint as the billboard shading takes it and the
// mean of the leaf variations, weighed by its picture's area. The colour is
// kept multiplied by the area, so the land's filtered reads fade a wood's
// edge into open ground instead of into black. A closed wood of tall trees
// sums to several times its square: the land turns the sum into the share
// of the ground the cards hide from the eye (see tree_canopy.glsl).

#include "generated/layer_layout.glsl"
#include "meshes/biomes/plant_card.glsl"

uniform sampler2DRect placed;   // row 0: plant, type, rotation, height
uniform sampler2DRect colours;  // row 1: red, green, blue, alpha
uniform ivec2 store_offset;
uniform ivec2 store_size;
uniform int store_resolution;
uniform int cellsPerSquare;

uniform sampler2DRect pictures;         // per plant: its picture's mean colour, and area on a card one unit tall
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
    float area = 0.0;
    // A store texel's tree stands for the texel's cells, each visited below.
    float texelSide = store_resolution > 0 ? float(store_resolution) : 1.0 / float(max(-store_resolution, 1));
    for (int z = 0; z < cellsPerSquare; ++z)
        for (int x = 0; x < cellsPerSquare; ++x) {
            ivec2 texel = storeTexel(first + ivec2(x, z));
            if (any(lessThan(texel, ivec2(0))) || any(greaterThanEqual(texel, store_size)))
                continue;
            vec4 place = texelFetch(placed, texel);
            int plant = int(place[PLANTS_PLANT]);
            if (plant <= 0 || plant >= textureSize(pictures).x)
                continue;
            vec4 picture = texelFetch(pictures, ivec2(plant, 0));
            vec4 c = texelFetch(colours, texel);
            vec3 tint = vec3(c[PLANTS_RED], c[PLANTS_GREEN], c[PLANTS_BLUE]);
            // The picture's area on the tree's card, as tall as the tree.
            float height = place[PLANTS_HEIGHT];
            float own = picture.a * height * height / (texelSide * texelSide);
            sum += picture.rgb * cardTint(tint) * own;
            area += own;
        }
    float cells = float(cellsPerSquare * cellsPerSquare);
    canopy = vec4(sum * variationMean() / cells, area / cells);
}
