#version 450
// One grid point of a water chunk, at the water surface of the wet
// cells around it (the water pass's display height), or below the land
// where all of them are dry.

#include "generated/layer_layout.glsl"

uniform sampler2DRect data1;  // water row 0: landHeight, waterHeight, totalHeight, waterDisplayHeight
uniform sampler2DRect data2;  // waterOffset: offsetX, offsetY, flipTriangles, unused
uniform sampler2DRect landHeight0;  // grid-point heights at the chunk's resolution
uniform ivec2 data1_size;
uniform int landHeight_resolution;
uniform sampler2D perlinNoiseTexture;
uniform float rippleScale;          // ripple images a cell

#include "meshes/water_wet.glsl"

// The cells with water to show this corner's surface was taken from,
// counted as they are read.
float wetCellsRead = 0.0;

vec2 coverCell(ivec2 texel) {
    vec4 heights = texelFetch(data1, texel);
    wetCellsRead += showsWater(heights) ? 1.0 : 0.0;
    return vec2(heights[WATER_DISPLAY_HEIGHT], heights[WATER_DEPTH] > WET ? 1.0 : 0.0);
}

#define COVER_OFFSETS data2
#define COVER_SIZE data1_size
#include "meshes/cover_grid.glsl"

#include "meshes/cover_clip.glsl"

// How deep the water stands over the land here: the land between its grid
// points is as flat as the triangles drawn between them, so the depth runs
// straight across each triangle, and the fragments take it interpolated
// instead of reading four heights each.
out float waterDepth;

// What the fragments would otherwise work out or read for each of them, at
// the grid points and run straight across the triangles: the ripple
// images' coordinates before their drift, and the noise in the water's
// colour.
out vec2 rippleUv;
out float deepnessNoise;

float landTexel(ivec2 t) {
    return texelFetch(landHeight0, clamp(t, ivec2(0), textureSize(landHeight0) - 1))[LAND_HEIGHT];
}

// The land under a point moved off the grid by the water offset lies
// between four grid points.
float landHeightAt(vec2 cells) {
    vec2 t = cellsToTexels(cells, landHeight_resolution);
    ivec2 base = ivec2(floor(t));
    vec2 f = t - vec2(base);
    return mix(mix(landTexel(base), landTexel(base + ivec2(1, 0)), f.x),
               mix(landTexel(base + ivec2(0, 1)), landTexel(base + ivec2(1, 1)), f.x), f.y);
}

void main() {
    vec2 local = coverGridPoint();
    vec2 before, after;
    float towardsAfter;
    vec2 map = vec2(worldOffset.xz);
    float height = coverEdgeNeighbours(local, before, after, towardsAfter)
                       ? mix(surfaceAtPoint(map + before), surfaceAtPoint(map + after), towardsAfter)
                       : surfaceAtPoint(map + local);
    placeCorner(local, height);
    waterDepth = worldPosition.y - float(cameraOffset.y) - landHeightAt(cellPosition);
    // A corner that read no cell with water to show lies at the lowest land
    // around it, under the ground.
    keepIfAnyCellShows(wetCellsRead);
    rippleUv = cellPosition * rippleScale;
    // The noise that shades the water's colour changes over about a hundred
    // cells; the triangles are a few cells across.
    deepnessNoise = (textureLod(perlinNoiseTexture, cellPosition / 97.0, 0.0).r - 0.5) * 0.04;
}
