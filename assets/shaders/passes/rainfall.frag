#version 450
// A legend overlay (rainfall, groundwater) from its layer's image
// (rectangle texture on unit 0): red holds the value, green is 1 where the
// layer drew. The value, scaled, takes the colour of the highest threshold
// it reaches. Anything else drawn (the map's walls) keeps its own colour.

uniform sampler2DRect previousOutput;
uniform float spacingMultiplier;
uniform float thresholds[12];
uniform vec4 displayColours[12];

in vec2 texCoord;
out vec4 fragColour;

void main() {
    vec4 here = texelFetch(previousOutput, ivec2(texCoord));
    if (here.a <= 0.0)
        discard;
    if (here.g < 0.5) {
        fragColour = vec4(here.rgb, 1.0);
        return;
    }
    float value = here.r * spacingMultiplier;
    int index = 0;
    for (int i = 1; i < 12; ++i)
        if (value >= thresholds[i])
            index = i;
    fragColour = displayColours[index];
}
