#version 450
// Static models: display texture, baked ambient occlusion, leaf colours
// varied per instance by the noise texture, and a mark in the draw
// coordinator's image where each instance is drawn.
#include "models/instance_shading.glsl"

uniform sampler2DArray ambientOcclusionTexture;
uniform int ambientOcclusionLayer;
uniform bool ambientOcclusionEnabled;
uniform float AMBIENT_OCCLUSION_AMOUNT;
uniform sampler2D noiseTexture;
uniform vec2 noiseTextureSize;
uniform float COLOUR_RANDOM_VARIATION;
uniform bool usingDrawCoordinator;
uniform ivec2 drawCoordinatorOffset;
layout(r8, binding = 2) writeonly uniform image2D drawCoordinator;

// Leaves are the green-dominated texels; each instance shifts them by its own noise sample.
vec3 varyLeaves(vec3 colour) {
    bool leaf = colour.g > colour.r && colour.g > colour.b;
    if (!leaf || COLOUR_RANDOM_VARIATION == 0.0)
        return colour;
    vec3 noise = texture(noiseTexture, (floor(vInstanceWorld.xz) + 0.5) / noiseTextureSize).rgb;
    return colour * (1.0 + (noise - 0.5) * 2.0 * COLOUR_RANDOM_VARIATION);
}

void main() {
    vec4 surface = texture(displayTexture, vTexCoord);
    surface.rgb = varyLeaves(surface.rgb);
    if (ambientOcclusionEnabled) {
        float occlusion = texture(ambientOcclusionTexture, vec3(vAoTexCoord, float(ambientOcclusionLayer))).r;
        surface.rgb *= mix(1.0, occlusion, AMBIENT_OCCLUSION_AMOUNT);
    }
    fragColour = finish(surface);
    if (usingDrawCoordinator)
        imageStore(drawCoordinator, vDrawCoordinates - drawCoordinatorOffset, vec4(1.0));
}
