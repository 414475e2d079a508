// Each kept triangle handed on as it came (captured_cards.geom, and
// captured_cards_multiview.geom with BLENDED_VIEWS defined). The corners
// were caught as the plant program's geometry stage drew them; drawn
// without a geometry stage, the software rasteriser places them in the
// window by another way of rounding, and the pictures' texels at a card's
// pixel centres would fall a hair apart from the frame they were caught in:
// the cut-outs' pixels left to what lies behind would change.
#include "meshes/biomes/captured_card_values.glsl"

layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

in Billboard { BILLBOARD_VALUES } corners[];
out Billboard { BILLBOARD_VALUES } billboard;
#ifdef BLENDED_VIEWS
in Blend { BLEND_VALUES } cornerBlends[];
out Blend { BLEND_VALUES } blend;
#endif

void main() {
    for (int i = 0; i < 3; ++i) {
        billboard.atlas = corners[i].atlas;
        billboard.corner = corners[i].corner;
        billboard.turn = corners[i].turn;
        billboard.tint = corners[i].tint;
        billboard.opacity = corners[i].opacity;
        billboard.view = corners[i].view;
        billboard.level = corners[i].level;
        billboard.texels = corners[i].texels;
#ifdef BLENDED_VIEWS
        blend.rectangles = cornerBlends[i].rectangles;
        blend.layers = cornerBlends[i].layers;
        blend.weights = cornerBlends[i].weights;
        blend.views = cornerBlends[i].views;
        blend.rotation = cornerBlends[i].rotation;
#endif
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
