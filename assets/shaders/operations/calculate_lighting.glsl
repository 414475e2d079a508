#version 450
// Ambient light a cell receives: the more of the terrain around it rises
// above it, the less sky it sees. Optionally one quarter of the map a call.

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform sampler2DRect heights; // water row 0

layout(r8, binding = 0) writeonly uniform image2DRect lightingOut;
layout(rgba32f, binding = 1) writeonly uniform image2DRect debugOutput1;
layout(rgba32f, binding = 2) writeonly uniform image2DRect debugOutput2;

uniform ivec2 lighting_size;
uniform int lighting_resolution;
uniform ivec2 DATA_OFFSET;
uniform float OCCLUSION_LIGHTING_RATIO;
uniform ivec2 OCCLUSION_OFFSETS[32];
uniform int NUM_OCCLUSION_OFFSETS;
uniform bool WRITE_DEBUG;
uniform bool ambientOcclusionEnabled;

float cellSize() {
    return lighting_resolution > 0 ? float(lighting_resolution) : 1.0 / float(-lighting_resolution);
}

void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, lighting_size)))
        return;
    float centre = texelFetch(heights, cell).z;
    float size = cellSize();
    float occlusion = 0.0;
    int counted = 0;
    // A fixed count the compiler can unroll; the uniform still decides how
    // many offsets count. Cells past the edge read the edge and weigh nothing.
    ivec2 last = lighting_size - 1;
    for (int i = 0; i < 32; ++i) {
        ivec2 other = cell + OCCLUSION_OFFSETS[i];
        ivec2 clamped = clamp(other, ivec2(0), last);
        float weight = (i < NUM_OCCLUSION_OFFSETS && other == clamped) ? 1.0 : 0.0;
        vec2 offset = vec2(OCCLUSION_OFFSETS[i]);
        float rise = max((texelFetch(heights, clamped).z - centre) * inversesqrt(dot(offset, offset)) / size, 0.0);
        // A rise's share of the sky it hides, 0 for level ground, toward 1 for a wall.
        occlusion += weight * rise / (1.0 + rise);
        counted += int(weight);
    }
    occlusion = counted > 0 ? occlusion / float(counted) : 0.0;
    float light = ambientOcclusionEnabled ? clamp(1.0 - OCCLUSION_LIGHTING_RATIO * occlusion, 0.0, 1.0) : 1.0;
    imageStore(lightingOut, cell, vec4(light));
    if (WRITE_DEBUG) {
        imageStore(debugOutput1, cell, vec4(light, occlusion, centre, 1.0));
        imageStore(debugOutput2, cell, vec4(vec2(cell), float(counted), 1.0));
    }
}
