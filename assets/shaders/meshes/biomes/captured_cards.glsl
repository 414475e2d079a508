// A corner of a plant card as its chunk's last capture kept it (biome.geom;
// biome_multiview.geom with BLENDED_VIEWS defined), handed on as drawn: the
// camera has not moved since. The attributes read the capture's record
// (CapturedCards lays them out), a few values at a time.
#include "meshes/biomes/captured_card_values.glsl"

layout(location = 0) in vec4 position;     // in the window's clip space
layout(location = 1) in vec3 atlas;
layout(location = 2) in vec4 cornerTurn;   // corner, turn
layout(location = 3) in vec4 tintOpacity;  // tint, opacity
layout(location = 4) in int view;
layout(location = 5) in vec3 levelTexels;  // level, texels

out Billboard { BILLBOARD_VALUES } billboard;

#ifdef BLENDED_VIEWS
layout(location = 6) in vec4 rectangle0;
layout(location = 7) in vec4 rectangle1;
layout(location = 8) in vec4 rectangle2;
layout(location = 9) in vec4 rectangle3;
layout(location = 10) in ivec4 layers;
layout(location = 11) in vec4 weights;
layout(location = 12) in ivec4 views;
layout(location = 13) in float rotation;

out Blend { BLEND_VALUES } blend;
#endif

void drawCapturedCorner() {
    billboard.atlas = atlas;
    billboard.corner = cornerTurn.xy;
    billboard.turn = cornerTurn.zw;
    billboard.tint = tintOpacity.rgb;
    billboard.opacity = tintOpacity.a;
    billboard.view = view;
    billboard.level = levelTexels.x;
    billboard.texels = levelTexels.yz;
#ifdef BLENDED_VIEWS
    blend.rectangles = vec4[4](rectangle0, rectangle1, rectangle2, rectangle3);
    blend.layers = int[4](layers.x, layers.y, layers.z, layers.w);
    blend.weights = weights;
    blend.views = views;
    blend.rotation = rotation;
#endif
    gl_Position = position;
}
