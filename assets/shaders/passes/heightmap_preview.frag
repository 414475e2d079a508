#version 450
// The imported height map as the player will see the land: grey at or below
// the water level is sea, deeper darker; above it the grey runs along the
// tint, the upper limit deciding how far up the tint the brightest grey reaches.
uniform sampler2D inputHeightmap;
uniform sampler2D evelationTint;
uniform float waterLevel;
uniform float upperLimitPercent;
in vec2 texCoord;
out vec4 fragColour;

const vec3 shallowSea = vec3(0.25, 0.45, 0.70);
const vec3 deepSea = vec3(0.04, 0.10, 0.30);

void main() {
    float grey = texture(inputHeightmap, texCoord).r;
    if (grey < waterLevel) {
        float depth = waterLevel > 0.0 ? (waterLevel - grey) / waterLevel : 0.0;
        fragColour = vec4(mix(shallowSea, deepSea, depth), 1.0);
        return;
    }
    float above = waterLevel < 1.0 ? (grey - waterLevel) / (1.0 - waterLevel) : 0.0;
    vec3 tint = texture(evelationTint, vec2(clamp(above * upperLimitPercent, 0.0, 1.0), 0.5)).rgb;
    fragColour = vec4(tint, 1.0);
}
