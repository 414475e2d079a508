#version 450
// Ice and snow: the snow image tiled over the cover and mixed with the
// colour of clear ice, fading in as the ice thickens, lit by the sun.

#include "meshes/cover_shading.glsl"

in vec3 worldPosition;
in vec2 cellPosition;
in float iceDepth;
out vec4 fragColour;

uniform sampler2D mainTexture;  // the snow image
uniform sampler2D perlinNoiseTexture;
uniform float TEXTURE_SIZE;
uniform float TEXTURE_MIX;
uniform float DISPLAY_THRESHOLD;

const vec3 ICE_COLOUR = vec3(0.72, 0.84, 0.95);
// Depth at which the cover hides the ground entirely.
const float FULL_COVER = 0.2;

void main() {
    if (iceDepth <= DISPLAY_THRESHOLD)
        discard;
    float noise = texture(perlinNoiseTexture, cellPosition / 53.0).r;
    vec3 snow = texture(mainTexture, cellPosition / max(TEXTURE_SIZE, 1e-3)).rgb;
    vec3 colour = mix(ICE_COLOUR, snow, TEXTURE_MIX) * (0.92 + 0.16 * noise);
    vec3 n = faceNormal(worldPosition);
    float cover = mix(0.45, 1.0, smoothstep(DISPLAY_THRESHOLD, FULL_COVER, iceDepth));
    fragColour = vec4(colour * sunAndSky(n), cover);
}
