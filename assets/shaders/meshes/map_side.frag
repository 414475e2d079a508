#version 450
// The wall's face: layered ground below the edge's land, darkening with
// depth; above it, the water standing at the edge, coloured and seen
// through by its depth as the water surface is. In one flat colour when
// an overlay pass asks for it.

#include "meshes/cover_shading.glsl"

in float height;
in vec2 column;
out vec4 fragColour;

uniform sampler2D waterGradient;
uniform vec2 colourSetPoints[4];
uniform vec2 alphaSetPoints[4];
uniform bool shouldOverrideColour;
uniform vec4 overrideColour;

const vec3 SOIL = vec3(0.36, 0.27, 0.18);
const vec3 ROCK = vec3(0.25, 0.23, 0.22);

void main() {
    if (shouldOverrideColour) {
        fragColour = overrideColour;
        return;
    }
    vec3 light = ambientColour * (0.45 + 0.3 * ambientAmount) + diffuseColour * 0.25;
    if (height > column.x) {
        float depth = column.y - column.x;
        float deepness = setPointAmount(colourSetPoints, depth);
        vec3 water = texture(waterGradient, vec2(deepness, 0.5)).rgb * light;
        fragColour = vec4(water, max(setPointAmount(alphaSetPoints, depth), 0.5));
        return;
    }
    float below = column.x - height;
    float band = 0.5 + 0.5 * sin(height * 0.9 + sin(height * 0.23) * 2.0);
    vec3 ground = mix(SOIL, ROCK, smoothstep(2.0, 24.0, below)) * (0.85 + 0.2 * band);
    ground *= mix(1.0, 0.35, smoothstep(0.0, 600.0, below));
    fragColour = vec4(ground * light, 1.0);
}
