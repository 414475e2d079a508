#version 450
// What shows where the scene draws nothing: the scene's average colour
// (unit 0, one pixel) mixed towards the plain sky colour.

uniform sampler2D averageColour;
uniform float solidColourMix;
uniform vec4 solidColour;

in vec2 texCoord;
out vec4 fragColour;

void main() {
    vec3 average = texture(averageColour, vec2(0.5)).rgb;
    fragColour = vec4(mix(average, solidColour.rgb, clamp(solidColourMix, 0.0, 1.0)), 1.0);
}
