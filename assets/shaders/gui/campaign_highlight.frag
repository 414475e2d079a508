#version 450
// The campaign highlight: the quad in the tint colour, fading out towards
// its edges so it glows over what lies beneath instead of covering it.
uniform vec4 tint;
uniform float edgeFade = 0.2;

in vec2 texCoord;
out vec4 fragColour;

void main() {
    vec2 fromEdge = min(texCoord, 1.0 - texCoord);
    float fade = edgeFade > 0.0 ? clamp(min(fromEdge.x, fromEdge.y) / edgeFade, 0.0, 1.0) : 1.0;
    fragColour = vec4(tint.rgb, tint.a * fade);
}
