#version 450
// The topographic map from the "topographic" layer's image (rectangle
// texture on unit 0): red holds the surface height, green is 1 where the
// layer drew and alpha where anything drew. Land is tinted by height and
// crossed by a contour wherever a pixel and its right or upper neighbour lie
// in different height bands; every fifth contour is heavier. Anything else
// drawn (the map's walls) keeps a plain earth colour.

uniform sampler2DRect previousOutput;
// Scales the contour spacing (the name is the game's, spelled so).
uniform float spacingMultipler;

in vec2 texCoord;
out vec4 fragColour;

const float BASE_SPACING = 50.0;
const vec3 MINOR_LINE = vec3(0.42, 0.30, 0.18);
const vec3 MAJOR_LINE = vec3(0.25, 0.15, 0.07);
const vec3 WALL = vec3(0.45, 0.38, 0.30);

vec3 tint(float height) {
    vec3 sea = vec3(0.62, 0.80, 0.92), low = vec3(0.66, 0.80, 0.55), mid = vec3(0.90, 0.85, 0.62),
         high = vec3(0.80, 0.68, 0.55), peak = vec3(0.97, 0.97, 0.95);
    if (height < 0.0)
        return sea;
    if (height < 100.0)
        return mix(low, mid, height / 100.0);
    if (height < 300.0)
        return mix(mid, high, (height - 100.0) / 200.0);
    return mix(high, peak, clamp((height - 300.0) / 300.0, 0.0, 1.0));
}

bool isLand(vec4 texel) { return texel.a > 0.0 && texel.g > 0.5; }

void main() {
    ivec2 texel = ivec2(texCoord);
    vec4 here = texelFetch(previousOutput, texel);
    if (here.a <= 0.0)
        discard;
    if (!isLand(here)) {
        fragColour = vec4(WALL, 1.0);
        return;
    }
    float spacing = BASE_SPACING * max(spacingMultipler, 1e-3);
    float band = floor(here.r / spacing);
    bool line = false;
    float lineBand = band;
    for (int i = 0; i < 2; ++i) {
        vec4 next = texelFetch(previousOutput, texel + (i == 0 ? ivec2(1, 0) : ivec2(0, 1)));
        float nextBand = floor(next.r / spacing);
        if (isLand(next) && nextBand != band) {
            line = true;
            // The contour's own height band: the upper of the two.
            lineBand = max(band, nextBand);
        }
    }
    vec3 colour = tint(here.r);
    if (line)
        colour = mod(lineBand, 5.0) == 0.0 ? MAJOR_LINE : MINOR_LINE;
    fragColour = vec4(colour, 1.0);
}
