#version 450
// The land-height pass: the grid points the terrain meshes draw, "height",
// "normalX", "normalZ" (the normal's x and z; y follows from length 1).
//
// The land-height grid is the water grid reduced by the ratio of the water
// layer's resolution code to the land height's (at least 1). Land-height
// point p stands for water cell p x ratio: heights are sampled, not
// averaged, so where both grids have a point the land is exactly the
// water's "landHeight", and a ratio of 1 copies the water's land bit for
// bit. The grid has one point more than the reduced water grid in each
// direction; that last point repeats the water's edge cell, so the meshes'
// last squares lie flat against the map's edge. Normals are central
// differences between the neighbouring land-height points, in world units.
//
// Tuning, all 0.0 in the game (the program side always sends them):
// CATMULL_ALPHA blends the sample towards the mean of its ratio x ratio
// block, CATMULL_TENSION towards the mean of its four neighbouring samples,
// and RANDOM_HEIGHT / RANDOM_DIVISOR add a hashed jitter of that amplitude.
// At 0.0 each adds exactly nothing.
layout(local_size_x = 8, local_size_y = 8) in;

#include "generated/layer_layout.glsl"

uniform int step_count;
uniform ivec2 DATA_OFFSET;
uniform ivec2 water_size;
uniform int water_resolution;
uniform ivec2 landHeight_size;
uniform int landHeight_resolution;

// The declared values are never used: every pass sends 0.0.
uniform float CATMULL_ALPHA = 0.5;
uniform float CATMULL_TENSION = 0.5;
uniform float RANDOM_HEIGHT = 1.0;
uniform float RANDOM_DIVISOR = 1.0;

layout(binding = 0) uniform sampler2DRect heights; // water row 0
layout(rgba32f, binding = 0) writeonly uniform image2DRect landHeightOut;

int ratio() { return max(water_resolution / landHeight_resolution, 1); }

float sampleAt(ivec2 point) {
    return texelFetch(heights, clamp(point * ratio(), ivec2(0), water_size - 1))[WATER_LAND_HEIGHT];
}

float blockMean(ivec2 point) {
    int r = ratio();
    float sum = 0.0;
    for (int y = 0; y < r; ++y)
        for (int x = 0; x < r; ++x)
            sum += texelFetch(heights, clamp(point * r + ivec2(x, y), ivec2(0), water_size - 1))[WATER_LAND_HEIGHT];
    return sum / float(r * r);
}

float hash(ivec2 p) {
    uint h = uint(p.x) * 374761393u + uint(p.y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h & 0xFFFFu) / 65535.0;
}

float heightAt(ivec2 point) {
    float height = sampleAt(point);
    if (CATMULL_ALPHA != 0.0)
        height = mix(height, blockMean(point), CATMULL_ALPHA);
    if (CATMULL_TENSION != 0.0) {
        float around = (sampleAt(point + ivec2(1, 0)) + sampleAt(point - ivec2(1, 0)) + sampleAt(point + ivec2(0, 1)) +
                        sampleAt(point - ivec2(0, 1))) / 4.0;
        height = mix(height, around, CATMULL_TENSION);
    }
    if (RANDOM_HEIGHT != 0.0)
        height += RANDOM_HEIGHT * (hash(point) - 0.5) / max(RANDOM_DIVISOR, 1.0);
    return height;
}

// World units between neighbouring points: ratio water cells.
float spacing() {
    float cell = water_resolution > 0 ? float(water_resolution) : 1.0 / float(-water_resolution);
    return float(ratio()) * cell;
}

#include "operations/land_normal.glsl"

void main() {
    ivec2 point = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(point, landHeight_size)))
        return;
    float height = heightAt(point);
    vec3 normal = landNormalAt(point);
    vec4 texel = vec4(0.0);
    texel[LAND_HEIGHT] = height;
    texel[LAND_HEIGHT_NORMAL_X] = normal.x;
    texel[LAND_HEIGHT_NORMAL_Z] = normal.z;
    imageStore(landHeightOut, point, texel);
}
