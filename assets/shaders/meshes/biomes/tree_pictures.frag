#version 450
// Each plant's drawn picture as the eye sees it from afar, one texel a
// plant, over the views the far canopy is seen from: from every side, from
// 25 to 45 degrees above the horizon, as a player looks over the land. Its
// area: what the picture covers on a card of the plant one unit tall (the
// share of its card it covers times the card's width, as the cards widen
// it: how much of what stands behind it a card hides). Its colour: the mean
// where the picture covers the upper half of each view: in a wood seen from
// above, the trees before a tree hide its lower half (its trunk and the
// shaded underside of its crown), as the cards, cut-outs drawn nearest
// first, hide it.

#include "meshes/biomes/plant_buffers.glsl"

uniform sampler2DArray coloursTexture;  // every plant's drawn views
uniform float widthScale;  // as the cards widen their plants (see plantSize in plant_point.glsl)

out vec4 mean;

// The views' heights over the octahedral square (view 6 i + j at
// (0.2 j, 0.2 i)), as the share of a direction's summed axes its height is.
const vec2 SEEN_FROM = vec2(0.3, 0.5);
// Samples a side of a view: fine enough that a branch a few pixels wide in
// a picture without smaller levels still counts.
const int LATTICE = 16;

void main() {
    int plant = int(gl_FragCoord.x);
    if (plant >= plants.length()) {
        mean = vec4(0.0);
        return;
    }
    vec3 colour = vec3(0.0);
    float colourCover = 0.0, cover = 0.0, samples = 0.0;
    vec2 atlasSize = vec2(textureSize(coloursTexture, 0).xy);
    for (int k = 0; k < 36; ++k) {
        vec2 square = vec2(k % 6, k / 6) * 0.2;
        float height = 1.0 - abs(square.x - square.y) - abs(square.x + square.y - 1.0);
        if (height < SEEN_FROM.x || height > SEEN_FROM.y)
            continue;
        PlantView v = plants[plant].views[k];
        // Each sample as wide as its share of the picture, where the atlas
        // has the levels for it.
        float lod = log2(max(max(v.extent.x, v.extent.y) * max(atlasSize.x, atlasSize.y) / float(LATTICE), 1.0));
        for (int j = 0; j < LATTICE; ++j)
            for (int i = 0; i < LATTICE; ++i) {
                vec2 at = v.coordinate + (vec2(i, j) + 0.5) / float(LATTICE) * v.extent;
                vec4 c = textureLod(coloursTexture, vec3(at, float(v.layer)), lod);
                cover += c.a;
                // The pictures' rows run from the top down.
                if (j < LATTICE / 2) {
                    colour += c.rgb * c.a;
                    colourCover += c.a;
                }
            }
        samples += float(LATTICE * LATTICE);
    }
    float across = plants[plant].width / max(plants[plant].height, 1e-6) * widthScale;
    mean = vec4(colourCover > 0.0 ? colour / colourCover : vec3(0.0), across * cover / max(samples, 1.0));
}
