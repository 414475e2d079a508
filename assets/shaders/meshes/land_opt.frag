#version 450
// The land's lean shading: the biome's ground colour from the palette, lit
// by the sun with the stored normal. No parallax, triplanar texturing,
// overlays or coverages.
#include "meshes/land_common.glsl"

in vec3 worldPosition;
in vec2 localPosition;

out vec4 fragColour;

uniform sampler2D biomePalette;  // x: biome id; row 0 ground colour
uniform sampler2DRect biomes1;   // biome 1 id, coverage, tree colour, underlay colour
uniform vec3 lightDirection;     // the way sunlight travels
uniform vec3 diffuseColour;
uniform vec3 ambientColour;
uniform float diffuseAmount;
uniform float ambientAmount;

vec3 normalAt(vec2 local) {
    vec2 t = cellsToTexels(vec2(worldOffset.xz) + local, landHeight_resolution) - vec2(landHeight_offset);
    vec4 texel = texelFetch(landHeight1, clamp(ivec2(floor(t)), ivec2(0), landHeight_size - 1));
    vec2 xz = texel.yz;
    return normalize(vec3(xz.x, sqrt(max(1.0 - dot(xz, xz), 0.0)), xz.y));
}

void main() {
    ivec2 biomeTexel = ivec2(floor(cellsToTexels(vec2(worldOffset.xz) + localPosition, water_resolution))) - water_offset;
    float biome = texelFetch(biomes1, clamp(biomeTexel, ivec2(0), water_size - 1)).x;
    int paletteWidth = textureSize(biomePalette, 0).x;
    vec3 ground = texelFetch(biomePalette, ivec2(clamp(int(biome), 0, paletteWidth - 1), 0), 0).rgb;
    float sun = max(dot(normalAt(localPosition), -normalize(lightDirection)), 0.0);
    vec3 light = ambientAmount * ambientColour + diffuseAmount * diffuseColour * sun;
    fragColour = vec4(ground * light, 1.0);
}
