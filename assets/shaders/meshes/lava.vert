#version 450
// One grid point of a lava chunk, at the lava surface the lava pass
// shows for the cells around it that hold lava, or below the land where
// none does.

#include "generated/layer_layout.glsl"
#include "meshes/lava_shows.glsl"

uniform sampler2DRect data1;  // water row 0: landHeight, waterHeight, totalHeight, waterDisplayHeight
uniform sampler2DRect data2;  // waterOffset: offsetX, offsetY, flipTriangles, unused
uniform sampler2DRect data4;  // lava row 0: lavaHeight, addedLava, unused2, landAdd
uniform sampler2DRect data5;  // lava row 2: textureOffsetX, textureOffsetZ, lavaDisplayHeight, temperature
uniform ivec2 data1_size;
uniform float fResolution;

vec2 coverCell(ivec2 texel) {
    return vec2(texelFetch(data5, texel)[LAVA_DISPLAY_HEIGHT], showsLava(texelFetch(data4, texel)) ? 1.0 : 0.0);
}

#define COVER_OFFSETS data2
#define COVER_SIZE data1_size
#define COVER_SCALE fResolution
#include "meshes/cover_grid.glsl"

void main() {
    vec2 local = coverGridPoint();
    placeCorner(local, surfaceAtPoint(vec2(worldOffset.xz) + local));
}
