#version 450
// A billboard pixel from the one view the geometry shader picked.

#include "meshes/biomes/billboard_shading.glsl"

void main() {
    vec4 colour = texture(coloursTexture, billboard.atlas);
    if (leftOut(colour.a))
        discard;
    vec3 drawn = drawnNormalAt(billboard.atlas);
    fragColour = shadeBillboard(colour, billboard.right * drawn.x + billboard.up * drawn.y + billboard.facing * drawn.z);
}
