#version 450
// A billboard pixel from the one view the geometry shader picked.

#include "meshes/biomes/billboard_shading.glsl"
#include "meshes/biomes/billboard_views.glsl"

void main() {
    vec4 colour = pictureAt(billboard.atlas);
    if (leftOut(colour.a))
        discard;
    vec3 drawn = drawnNormalAt(billboard.atlas);
    // The normal drawn in the view's plane, turned with the plant as the
    // card was: the turn comes with the card, not the three turned axes, so
    // each corner hands the pixels less.
    int k = billboard.view;
    vec3 inPlant = PLANE_RIGHTS[k] * drawn.x + PLANE_UPS[k] * drawn.y + PLANE_NORMALS[k] * drawn.z;
    float s = billboard.turn.x, c = billboard.turn.y;
    fragColour = shadeBillboard(colour, vec3(c * inPlant.x + s * inPlant.z, inPlant.y, -s * inPlant.x + c * inPlant.z));
}
