#version 450
// The scene over what shows where it draws nothing: the scene's average
// colour (unit 0, one pixel) mixed towards the plain sky colour. The scene
// (unit 1) holds colour times coverage over transparent black, so it goes
// over the background as "one, one minus its alpha" would blend it; done
// here, the window is written once instead of twice, with no blending.

uniform sampler2D averageColour;
uniform sampler2D scene;
uniform float solidColourMix;
uniform vec4 solidColour;

in vec2 texCoord;
out vec4 fragColour;

void main() {
    vec3 average = texture(averageColour, vec2(0.5)).rgb;
    vec3 background = mix(average, solidColour.rgb, clamp(solidColourMix, 0.0, 1.0));
    vec4 front = texture(scene, texCoord);
    fragColour = vec4(front.rgb + (1.0 - front.a) * background, 1.0);
}
