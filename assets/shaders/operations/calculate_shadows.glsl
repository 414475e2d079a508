#version 450
// Shadow maps: every invocation sweeps whole lines of cells along the
// direction sunlight travels, carrying the horizon the terrain behind it
// casts. The two shadow directions lie minutes of sun apart, so one
// invocation sweeps the same line of both maps in one loop: the second
// height it loads a step is the first one's or its neighbour's, already
// in the cache, and the heights cross memory once rather than twice.
#include "operations/shadow_scale.glsl"
#include "generated/layer_layout.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

// Water row 0 arrives twice: as the sampler every pass gets, and as a
// read-only image on the unit after the two maps. The sweep loads through
// the image: a software rasteriser loads a texel from an image several times
// faster than it fetches one through a sampler.
layout(binding = 0) uniform sampler2DRect heights;
layout(rgba32f, binding = 2) readonly uniform image2DRect heightImage;

// The first and the second shadow direction's map. The maps hold two 16-bit
// channels but arrive as one unsigned word a texel: the store then writes the
// packed word as it is, where a store to two normalised channels converts
// both on every one of the millions of cells a call writes.
layout(r32ui, binding = 0) writeonly uniform uimage2DRect shadowMap1;
layout(r32ui, binding = 1) writeonly uniform uimage2DRect shadowMap2;

uniform ivec2 shadows_size;
uniform int shadows_resolution;
uniform vec3 shadowLightDirection1;
uniform vec3 shadowLightDirection2;
uniform int groupSize;

float cellSize() {
    return shadows_resolution > 0 ? float(shadows_resolution) : 1.0 / float(-shadows_resolution);
}

// The depth in the first channel, the second left 0.
uvec4 depthValue(float depth) { return uvec4(packUnorm2x16(vec2(clamp(depth / SHADOW_DEPTH_SCALE, 0.0, 1.0), 0.0))); }

void store(bool second, ivec2 cell, float depth) {
    if (second)
        imageStore(shadowMap2, cell, depthValue(depth));
    else
        imageStore(shadowMap1, cell, depthValue(depth));
}

// The lines of one map: one cell along the major axis a step and a fraction
// along the other.
struct Sweep {
    // The sun overhead casts nothing; below the horizon everything is dark.
    // Either fills the map with `fillValue` instead of sweeping.
    bool fills;
    float fillValue;
    bool alongX;
    int major;
    int minor;
    float slope;
    int majorStart;
    int majorDirection;
    int lineCount;
    int firstMinor;
    float drop;
};

Sweep sweepFor(vec3 light) {
    Sweep s;
    vec2 across = light.xz;
    float horizontal = length(across);
    s.fills = light.y >= 0.0 || horizontal < 1e-6;
    s.fillValue = light.y >= 0.0 ? SHADOW_DEPTH_SCALE : 0.0;
    s.alongX = abs(across.x) >= abs(across.y);
    vec2 stepCells = across / max(max(abs(across.x), abs(across.y)), 1e-30);
    s.major = s.alongX ? shadows_size.x : shadows_size.y;
    s.minor = s.alongX ? shadows_size.y : shadows_size.x;
    float majorStep = s.alongX ? stepCells.x : stepCells.y;
    s.slope = s.alongX ? stepCells.y : stepCells.x;
    s.majorStart = majorStep > 0.0 ? 0 : s.major - 1;
    s.majorDirection = majorStep > 0.0 ? 1 : -1;
    int reach = int(ceil(abs(s.slope) * float(s.major - 1)));
    s.lineCount = s.minor + reach;
    s.firstMinor = s.slope > 0.0 ? -reach : 0;
    s.drop = -light.y / max(horizontal, 1e-30) * length(stepCells) * cellSize();
    return s;
}

float lineStart(Sweep s, int line) { return float(s.firstMinor + line); }

int minorAt(Sweep s, float start, int t) { return int(floor(start + s.slope * float(t) + 0.5)); }

bool onGrid(Sweep s, float start, int t) {
    int m = minorAt(s, start, t);
    return m >= 0 && m < s.minor;
}

ivec2 cellAt(Sweep s, float start, int t) {
    int a = s.majorStart + s.majorDirection * t;
    int m = minorAt(s, start, t);
    return s.alongX ? ivec2(a, m) : ivec2(m, a);
}

// The steps where the line lies on the grid, first and last; none (first
// past last) for a line beyond the map's. A line enters the grid once and
// leaves it once, so the loop over them needs no test a step.
ivec2 stepsOnGrid(Sweep s, int line) {
    if (s.fills || line >= s.lineCount)
        return ivec2(0, -1);
    float start = lineStart(s, line);
    int tFirst = 0;
    int tLast = s.major - 1;
    if (abs(s.slope) > 1e-6) {
        float a = (-0.5 - start) / s.slope;
        float b = (float(s.minor) - 0.5 - start) / s.slope;
        tFirst = max(tFirst, int(floor(min(a, b))) - 1);
        tLast = min(tLast, int(ceil(max(a, b))) + 1);
    }
    while (tFirst <= tLast && !onGrid(s, start, tFirst))
        ++tFirst;
    while (tLast >= tFirst && !onGrid(s, start, tLast))
        --tLast;
    return ivec2(tFirst, tLast);
}

void fill(bool second, Sweep s, int first, int stride) {
    for (int y = first; y < shadows_size.y; y += stride)
        for (int x = 0; x < shadows_size.x; ++x)
            store(second, ivec2(x, y), s.fillValue);
}

// One map's lines alone, for when the two directions do not step alike.
void sweepLines(bool second, Sweep s, int first, int stride) {
    if (s.fills) {
        fill(second, s, first, stride);
        return;
    }
    for (int line = first; line < s.lineCount; line += stride) {
        float start = lineStart(s, line);
        ivec2 steps = stepsOnGrid(s, line);
        float horizon = -3.0e38;
        for (int t = steps.x; t <= steps.y; ++t) {
            ivec2 cell = cellAt(s, start, t);
            float surface = imageLoad(heightImage, cell)[WATER_SURFACE_HEIGHT];
            horizon = max(horizon - s.drop, surface);
            store(second, cell, horizon - surface);
        }
    }
}

// Both maps' line number `line` in one loop: the directions step along the
// same axis the same way, so step t is the same column of both.
void sweepBoth(Sweep s1, Sweep s2, int line) {
    float start1 = lineStart(s1, line);
    float start2 = lineStart(s2, line);
    ivec2 steps1 = stepsOnGrid(s1, line);
    ivec2 steps2 = stepsOnGrid(s2, line);
    float horizon1 = -3.0e38;
    float horizon2 = -3.0e38;
    for (int t = min(steps1.x, steps2.x); t <= max(steps1.y, steps2.y); ++t) {
        if (t >= steps1.x && t <= steps1.y) {
            ivec2 cell = cellAt(s1, start1, t);
            float surface = imageLoad(heightImage, cell)[WATER_SURFACE_HEIGHT];
            horizon1 = max(horizon1 - s1.drop, surface);
            imageStore(shadowMap1, cell, depthValue(horizon1 - surface));
        }
        if (t >= steps2.x && t <= steps2.y) {
            ivec2 cell = cellAt(s2, start2, t);
            float surface = imageLoad(heightImage, cell)[WATER_SURFACE_HEIGHT];
            horizon2 = max(horizon2 - s2.drop, surface);
            imageStore(shadowMap2, cell, depthValue(horizon2 - surface));
        }
    }
}

void main() {
    // Every work group takes lines of both maps, in runs of 8 neighbouring
    // lines dealt to the groups in turn. Neighbouring lines share the cache
    // lines they cross, and the 8 invocations that run side by side take one
    // run. Dealt out this way every group gets long and short lines alike
    // and all groups finish together; in whole blocks of 64, the groups
    // holding the short lines at the map's corners sat idle.
    int groups = 2 * groupSize;
    int local = int(gl_LocalInvocationIndex);
    int first = ((local / 8) * groups + int(gl_WorkGroupID.x)) * 8 + local % 8;
    int stride = groups * 64;
    Sweep s1 = sweepFor(shadowLightDirection1);
    Sweep s2 = sweepFor(shadowLightDirection2);
    bool together = !s1.fills && !s2.fills && s1.alongX == s2.alongX && s1.majorDirection == s2.majorDirection;
    if (!together) {
        sweepLines(false, s1, first, stride);
        sweepLines(true, s2, first, stride);
        return;
    }
    for (int line = first; line < max(s1.lineCount, s2.lineCount); line += stride)
        sweepBoth(s1, s2, line);
}
