#version 450
// The outgoing mode (texture1) at its fading opacity over the incoming one.
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform float texture1Opacity;
in vec2 texCoord;
out vec4 fragColour;

void main() {
    vec3 outgoing = texture(texture1, texCoord).rgb;
    vec3 incoming = texture(texture2, texCoord).rgb;
    fragColour = vec4(mix(incoming, outgoing, texture1Opacity), 1.0);
}
