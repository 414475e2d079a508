#version 450
// A blade's colour: the grass colour of its cell from the colour atlas,
// varied by noise, darker toward the root, lit by the sky (and the sun for
// the kinds that ask for it).

uniform sampler2D colourPalette;     // rows of plant colour families, 16 rows
uniform sampler2D biomePalette;
uniform vec3 lightDirection;
uniform vec3 diffuseColour;
uniform vec3 ambientColour;
uniform float diffuseAmount;
uniform float ambientAmount;
uniform bool CALCUATE_DIFFUSE;
uniform bool STEPPING;
uniform int BIOME_ATTRIBUTE;
uniform float LIGHTING_ADJUST;
uniform float AMBIENT_BASE;
uniform float AMBIENT_EDGE_DISTANCE;
uniform float COLOUR_VARIATION;

in vec3 worldPosition;
in vec3 normal;
in float along;
flat in float colourIndex;
flat in float variation;

out vec4 fragColour;

// Colour atlas rows: grass, then marsh.
const float GRASS_ROW = 1.5 / 16.0, MARSH_ROW = 2.5 / 16.0;

void main() {
    float row = BIOME_ATTRIBUTE == 0 ? GRASS_ROW : MARSH_ROW;
    float shade = (variation - 0.5) * 0.2 * COLOUR_VARIATION;
    if (STEPPING)
        shade = floor(shade * 8.0) / 8.0;
    vec3 colour = texture(colourPalette, vec2(clamp(colourIndex + shade, 0.0, 1.0), row)).rgb;

    float ambient = mix(AMBIENT_BASE, 1.0, smoothstep(0.0, max(AMBIENT_EDGE_DISTANCE, 0.001) * 3.0, along));
    vec3 light = ambientColour * ambientAmount * ambient;
    if (CALCUATE_DIFFUSE)
        light += diffuseColour * diffuseAmount * max(dot(normalize(normal), -normalize(lightDirection)), 0.0) * 2.0;
    else
        light += diffuseColour * diffuseAmount * ambient;
    fragColour = vec4(colour * light * LIGHTING_ADJUST, 1.0);
}
