#version 450
// The "chunks" debug layer: every chunk washed in its own plain colour, with
// its first row and column drawn darker, so every border between chunks shows.

in vec2 worldCell;
in vec2 localCell;
in float surfaceHeight;

uniform sampler2D mainTexture;

out vec4 fragColour;

void main() {
    vec4 colour = texture(mainTexture, vec2(0.5));
    float edge = 1.0 - smoothstep(0.0, 2.0 * max(fwidth(localCell.x), 1e-4), min(localCell.x, localCell.y));
    fragColour = vec4(mix(colour.rgb, colour.rgb * 0.4, edge), 0.45);
}
