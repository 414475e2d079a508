#version 450
// Each plant's drawn picture as the eye sees it from afar, one texel a
// plant: the mean colour where the picture covers its card, over views from
// four sides, for the far canopy.

#include "meshes/biomes/plant_buffers.glsl"

uniform sampler2DArray coloursTexture;  // every plant's drawn views

out vec4 mean;

const int MEAN_VIEWS[4] = int[4](0, 9, 18, 27);
// Samples a side of a view: fine enough that a trunk a few pixels wide in
// a picture without smaller levels still counts.
const int LATTICE = 16;

void main() {
    int plant = int(gl_FragCoord.x);
    if (plant >= plants.length()) {
        mean = vec4(0.0);
        return;
    }
    vec4 sum = vec4(0.0);
    vec2 atlasSize = vec2(textureSize(coloursTexture, 0).xy);
    for (int k = 0; k < 4; ++k) {
        PlantView v = plants[plant].views[MEAN_VIEWS[k]];
        // Each sample as wide as its share of the picture, where the atlas
        // has the levels for it.
        float lod = log2(max(max(v.extent.x, v.extent.y) * max(atlasSize.x, atlasSize.y) / float(LATTICE), 1.0));
        for (int j = 0; j < LATTICE; ++j)
            for (int i = 0; i < LATTICE; ++i) {
                vec2 at = v.coordinate + (vec2(i, j) + 0.5) / float(LATTICE) * v.extent;
                vec4 c = textureLod(coloursTexture, vec3(at, float(v.layer)), lod);
                sum += vec4(c.rgb * c.a, c.a);
            }
    }
    mean = vec4(sum.a > 0.0 ? sum.rgb / sum.a : vec3(0.0), 1.0);
}
