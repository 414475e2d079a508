#version 450
// A glyph of the numbers view: light digits edged in dark, so they read over
// any ground.

in vec2 glyphCoord;

uniform sampler2D fontTexture;

out vec4 fragColour;

void main() {
    vec4 texel = texture(fontTexture, glyphCoord);
    if (texel.a < 0.1)
        discard;
    fragColour = texel;
}
