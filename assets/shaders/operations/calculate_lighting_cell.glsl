// The ambient light a cell receives: the more of the terrain around it rises
// above it, the less sky it sees. The lighting program and its debugging
// twin both run this.

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

#include "generated/layer_layout.glsl"

// Water row 0 arrives twice: as the sampler every pass gets, and as a
// read-only image on the unit after the written rows. The heights are read
// through the image: 33 loads a cell, and a software rasteriser loads a
// texel from an image several times faster than it fetches one through a
// sampler.
layout(binding = 0) uniform sampler2DRect heights;
layout(rgba32f, binding = 3) readonly uniform image2DRect heightImage;

layout(r8, binding = 0) writeonly uniform image2DRect lightingOut;
layout(rgba32f, binding = 1) writeonly uniform image2DRect debugOutput1;
layout(rgba32f, binding = 2) writeonly uniform image2DRect debugOutput2;

uniform ivec2 lighting_size;
uniform int lighting_resolution;
uniform ivec2 DATA_OFFSET;
uniform float OCCLUSION_LIGHTING_RATIO;
uniform int NUM_OCCLUSION_OFFSETS;
uniform bool ambientOcclusionEnabled;

// The offsets the operation also hands over as "OCCLUSION_OFFSETS", in the
// same order: each distance in each of eight directions. Spelled out here
// because indexing the uniform array cost more than all the loads together,
// while constants fold into every step of the unrolled loop. The lighting
// test compares this pass with the operation's list on rough terrain.
const int DISTANCES[4] = int[4](1, 2, 4, 16);
const ivec2 DIRECTIONS[8] = ivec2[8](ivec2(1, 0), ivec2(0, 1), ivec2(-1, 0), ivec2(0, -1), ivec2(1, 1),
                                     ivec2(-1, -1), ivec2(1, -1), ivec2(-1, 1));

float cellSize() {
    return lighting_resolution > 0 ? float(lighting_resolution) : 1.0 / float(-lighting_resolution);
}

// Also fills the two debug rows when `writeDebug` holds. A program passes a
// constant: a software rasteriser runs the stores of a branch its uniform
// turns off all the same, which cost the pass a sixth of its time.
void lightCell(bool writeDebug) {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, lighting_size)))
        return;
    float centre = imageLoad(heightImage, cell)[WATER_SURFACE_HEIGHT];
    float perHeight = 1.0 / cellSize();
    float occlusion = 0.0;
    int counted = 0;
    // Fixed counts the compiler unrolls; the uniform still decides how many
    // offsets count. An offset past the edge weighs nothing: its load,
    // outside the image, gives 0 and is not clamped first.
    for (int d = 0; d < 4; ++d) {
        int distance = DISTANCES[d];
        // Which ways the map reaches this far from the cell.
        bvec4 reaches = bvec4(cell.x + distance < lighting_size.x, cell.y + distance < lighting_size.y,
                              cell.x >= distance, cell.y >= distance);
        for (int k = 0; k < 8; ++k) {
            ivec2 direction = DIRECTIONS[k];
            bool inside = (direction.x == 0 || reaches[direction.x > 0 ? 0 : 2]) &&
                          (direction.y == 0 || reaches[direction.y > 0 ? 1 : 3]) && d * 8 + k < NUM_OCCLUSION_OFFSETS;
            ivec2 offset = distance * direction;
            float rise = max((imageLoad(heightImage, cell + offset)[WATER_SURFACE_HEIGHT] - centre) *
                                 inversesqrt(float(dot(offset, offset))) * perHeight, 0.0);
            // A rise's share of the sky it hides, 0 for level ground, toward 1 for a wall.
            occlusion += inside ? rise / (1.0 + rise) : 0.0;
            counted += inside ? 1 : 0;
        }
    }
    occlusion = counted > 0 ? occlusion / float(counted) : 0.0;
    float light = ambientOcclusionEnabled ? clamp(1.0 - OCCLUSION_LIGHTING_RATIO * occlusion, 0.0, 1.0) : 1.0;
    imageStore(lightingOut, cell, vec4(light));
    if (writeDebug) {
        imageStore(debugOutput1, cell, vec4(light, occlusion, centre, 1.0));
        imageStore(debugOutput2, cell, vec4(vec2(cell), float(counted), 1.0));
    }
}
