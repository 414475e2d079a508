#version 450
// The scene over the background colour (worked out by the vertex stage). The
// scene (unit 1) holds colour times coverage over transparent black, so it
// goes over the background as "one, one minus its alpha" would blend it;
// done here, the window is written once instead of twice, with no blending.

uniform sampler2D scene;

in vec2 texCoord;
flat in vec3 background;
out vec4 fragColour;

void main() {
    vec4 front = texture(scene, texCoord);
    fragColour = vec4(front.rgb + (1.0 - front.a) * background, 1.0);
}
