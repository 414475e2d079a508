#version 450
// Shadow maps: every invocation sweeps whole lines of cells along the
// direction sunlight travels, carrying the horizon the terrain behind it
// casts. The first half of the work groups fills the map of the first
// shadow direction, the second half that of the second.
#include "operations/shadow_scale.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

// Water row 0 arrives twice: as the sampler every pass gets, and as a
// read-only image on the unit after the two maps. The sweep loads through
// the image: a software rasteriser loads a texel from an image several times
// faster than it fetches one through a sampler.
layout(binding = 0) uniform sampler2DRect heights;
layout(rgba32f, binding = 2) readonly uniform image2DRect heightImage;

// Units 0 and 1: the first and the second shadow direction's map. One
// array indexed by the work group's half, rather than two images behind a
// branch, so each step pays for one store and not for both.
layout(rg16, binding = 0) writeonly uniform image2DRect shadowMaps[2];

uniform ivec2 shadows_size;
uniform int shadows_resolution;
uniform vec3 shadowLightDirection1;
uniform vec3 shadowLightDirection2;
uniform int groupSize;

float cellSize() {
    return shadows_resolution > 0 ? float(shadows_resolution) : 1.0 / float(-shadows_resolution);
}

void store(bool second, ivec2 cell, float depth) {
    vec4 value = vec4(clamp(depth / SHADOW_DEPTH_SCALE, 0.0, 1.0), 0.0, 0.0, 0.0);
    imageStore(shadowMaps[second ? 1 : 0], cell, value);
}

// The sun overhead casts nothing; below the horizon everything is dark.
void fill(bool second, int first, int stride, float value) {
    for (int y = first; y < shadows_size.y; y += stride)
        for (int x = 0; x < shadows_size.x; ++x)
            store(second, ivec2(x, y), value);
}

void main() {
    bool second = gl_WorkGroupID.x >= uint(groupSize);
    int first = int(gl_WorkGroupID.x % uint(groupSize)) * 64 + int(gl_LocalInvocationIndex);
    int stride = groupSize * 64;
    vec3 light = second ? shadowLightDirection2 : shadowLightDirection1;
    vec2 across = light.xz;
    float horizontal = length(across);
    if (light.y >= 0.0) {
        fill(second, first, stride, SHADOW_DEPTH_SCALE);
        return;
    }
    if (horizontal < 1e-6) {
        fill(second, first, stride, 0.0);
        return;
    }

    // Step one cell along the major axis and a fraction along the other.
    bool alongX = abs(across.x) >= abs(across.y);
    vec2 stepCells = across / max(abs(across.x), abs(across.y));
    int major = alongX ? shadows_size.x : shadows_size.y;
    int minor = alongX ? shadows_size.y : shadows_size.x;
    float majorStep = alongX ? stepCells.x : stepCells.y;
    float slope = alongX ? stepCells.y : stepCells.x;
    int majorStart = majorStep > 0.0 ? 0 : major - 1;
    int majorDirection = majorStep > 0.0 ? 1 : -1;
    int reach = int(ceil(abs(slope) * float(major - 1)));
    int lineCount = minor + reach;
    int firstMinor = slope > 0.0 ? -reach : 0;
    float drop = -light.y / horizontal * length(stepCells) * cellSize();

    for (int line = first; line < lineCount; line += stride) {
        float start = float(firstMinor + line);
        // Only the steps where the line crosses the grid, give or take one.
        int tFirst = 0;
        int tLast = major - 1;
        if (abs(slope) > 1e-6) {
            float a = (-0.5 - start) / slope;
            float b = (float(minor) - 0.5 - start) / slope;
            tFirst = max(tFirst, int(floor(min(a, b))) - 1);
            tLast = min(tLast, int(ceil(max(a, b))) + 1);
        }
        float horizon = -3.0e38;
        for (int t = tFirst; t <= tLast; ++t) {
            horizon -= drop;
            int m = int(floor(start + slope * float(t) + 0.5));
            if (m < 0 || m >= minor)
                continue;
            int a = majorStart + majorDirection * t;
            ivec2 cell = alongX ? ivec2(a, m) : ivec2(m, a);
            float surface = imageLoad(heightImage, cell).z;
            horizon = max(horizon, surface);
            store(second, cell, horizon - surface);
        }
    }
}
