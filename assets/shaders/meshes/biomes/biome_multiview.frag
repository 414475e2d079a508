#version 450
// A billboard pixel blended from the rendered views around the viewer.

#include "meshes/biomes/billboard_shading.glsl"
#include "meshes/biomes/billboard_views.glsl"

in Blend {
    flat vec4 rectangles[4];
    flat int layers[4];
    flat vec4 weights;
    flat ivec4 views;
    flat float rotation;
} blend;

void main() {
    vec4 colour = vec4(0.0);
    vec3 normal = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (blend.weights[i] <= 0.0)
            continue;
        // Rectangles in the atlas run from their top row down.
        vec2 inView = vec2(billboard.corner.x, 1.0 - billboard.corner.y);
        vec3 at = vec3(blend.rectangles[i].xy + inView * blend.rectangles[i].zw, float(blend.layers[i]));
        colour += pictureAt(at) * blend.weights[i];
        // Each view's normals were drawn in that view's own frame.
        int k = blend.views[i];
        vec3 drawn = drawnNormalAt(at);
        vec3 inPlant = PLANE_RIGHTS[k] * drawn.x + PLANE_UPS[k] * drawn.y + PLANE_NORMALS[k] * drawn.z;
        normal += turnAboutY(inPlant, blend.rotation) * blend.weights[i];
    }
    if (leftOut(colour.a))
        discard;
    fragColour = shadeBillboard(colour, normal);
}
