#version 450
#include "generated/layer_layout.glsl"
// One blade (or cattail) of a grass chunk. Every chunk draws the first n
// instances of one list scattered over a chunk; the chunk's "plants" and
// "biome" texels decide whether an instance grows here and how tall.

uniform mat4 kitModelViewProjection;
uniform ivec2 localOffset;        // the chunk, in instance units
uniform ivec3 cameraOffset;
uniform int actualResolution;     // signed scale of the instance units
uniform vec3 eyePoint;

uniform sampler2DRect plants_data;   // height, waterHeight, randomOffsetX, randomOffsetZ
uniform int plants_resolution;
uniform ivec2 plants_offset;
uniform sampler2DRect biome_data;    // grassColour, grassCoverage, shrubsColour, marshCoverage
uniform int biome_resolution;
uniform ivec2 biome_size;
uniform ivec2 biome_offset;
uniform sampler2D noiseTexture;
uniform vec2 noiseTextureSize;

uniform float transitionOutStart;
uniform float transitionOutLength;
uniform float GLOBAL_OBJECT_SCALE;
uniform int BIOME_ATTRIBUTE;      // the biome texel channel holding this kind's coverage
uniform bool SCALE_SIZE;
uniform float EXISTS_NOISE_DIVISOR;
uniform float NORMAL_ROUNDING;
uniform float VIEW_SPACE_THICKENING;

in vec4 kitPosition;
in vec3 kitNormal;
in vec2 position;
in vec2 yRotation;
in float heightVariation;

out vec3 worldPosition;
out vec3 normal;
out float along;          // 0 at the root, 1 at the tip
flat out float colourIndex;
flat out float variation;

vec2 cellsToTexels(vec2 cells, int scale) {
    return scale > 0 ? cells / float(scale) : cells * float(max(-scale, 1));
}

float noiseAt(vec2 cells) {
    ivec2 size = ivec2(noiseTextureSize);
    ivec2 t = (ivec2(floor(cells * 7.0)) % size + size) % size;
    return texelFetch(noiseTexture, t, 0).r;
}

void main() {
    float cellsPerUnit = actualResolution > 0 ? float(actualResolution) : 1.0 / float(max(-actualResolution, 1));
    vec2 cell = (vec2(localOffset) + position) * cellsPerUnit;
    ivec2 plantsTexel = clamp(ivec2(floor(cellsToTexels(cell, plants_resolution))) - plants_offset, ivec2(0),
                              textureSize(plants_data) - 1);
    vec4 ground = texelFetch(plants_data, plantsTexel);
    ivec2 biomeTexel = clamp(ivec2(floor(cellsToTexels(cell, biome_resolution))) - biome_offset, ivec2(0),
                             max(biome_size - 1, ivec2(0)));
    vec4 biome = texelFetch(biome_data, biomeTexel);

    float coverage = biome[clamp(BIOME_ATTRIBUTE == 0 ? BIOME_GRASS_COVERAGE : BIOME_ATTRIBUTE, 0, 3)];
    float noise = noiseAt(cell);
    bool grows = coverage > noise / max(EXISTS_NOISE_DIVISOR, 0.001);
    // Grass drowns; cattails stand in shallow water.
    // "plants" row 0 holds the land and the water surface over it.
    float groundHeight = ground[PLANT_GROUND_HEIGHT];
    float waterDepth = max(ground[PLANT_GROUND_WATER_SURFACE] - groundHeight, 0.0);
    grows = grows && waterDepth < (BIOME_ATTRIBUTE == 0 ? 0.05 : 1.5);

    vec3 root = vec3(cameraOffset) + vec3(position.x * cellsPerUnit, groundHeight, position.y * cellsPerUnit);
    float distance = length(root - eyePoint);
    float fade = clamp((transitionOutStart - distance) / max(transitionOutLength, 0.001), 0.0, 1.0);
    float scale = GLOBAL_OBJECT_SCALE * (1.0 + heightVariation) * fade * (grows ? 1.0 : 0.0);
    if (SCALE_SIZE)
        scale *= 0.5 + coverage;

    // Turn the blade, and mirror it when its front faces away, so the
    // culled side is never the one in view.
    vec3 local = kitPosition.xyz;
    vec3 n = kitNormal;
    mat2 turn = mat2(yRotation.y, -yRotation.x, yRotation.x, yRotation.y);
    vec2 front = turn * vec2(0.0, -1.0);
    if (dot(front, eyePoint.xz - root.xz) < 0.0) {
        local.x = -local.x;
        n.z = -n.z;
    }
    local.x *= 1.0 + VIEW_SPACE_THICKENING * distance * 0.01;
    vec2 turned = turn * local.xz;
    vec2 turnedNormal = turn * n.xz;

    worldPosition = root + vec3(turned.x, local.y, turned.y) * scale;
    normal = normalize(mix(vec3(turnedNormal.x, n.y, turnedNormal.y), vec3(0.0, 1.0, 0.0), 0.5 * NORMAL_ROUNDING));
    along = kitPosition.y;
    colourIndex = biome.x;
    variation = noise;
    gl_Position = kitModelViewProjection * vec4(worldPosition, 1.0);
}
