#version 450
// Expands a plant point into the one rendered view nearest its viewer,
// standing in that view's plane, turned with the plant. While the camera
// stands still the corners are kept as drawn (see CapturedCards).

#include "meshes/biomes/plant_buffers.glsl"
#include "meshes/biomes/billboard_views.glsl"
#include "meshes/biomes/card_bounds_buffer.glsl"

layout(points) in;
layout(triangle_strip, max_vertices = 6) out;

uniform bool USE_CUSTOM_VERTICES;
uniform sampler2DArray coloursTexture;

in PlantPoint {
    vec3 base;
    vec2 size;
    flat int plant;
    float rotation;
    vec3 tint;
    float opacity;
} points[];

layout(xfb_buffer = 0, xfb_offset = 0) out vec4 cornerClip;  // gl_Position, kept

layout(xfb_buffer = 0, xfb_offset = 16) out Billboard {
    vec3 atlas;           // texture coordinates and layer
    vec2 corner;          // 0..1 across and up the view's rectangle
    flat vec2 turn;       // sine and cosine of the plant's turn about the vertical
    flat vec3 tint;
    flat float opacity;
    flat int view;
    flat float level;     // the mipmap level the picture is read at
    flat vec2 texels;     // the atlas's texels a side at that level
} billboard;

vec3 cornerAt(vec3 base, vec2 size, vec3 right, vec3 up, vec2 corner) {
    return base + right * (corner.x - 0.5) * size.x + up * corner.y * size.y;
}

void emitCorner(vec4 clip, PlantView v, vec2 corner) {
    // Rectangles in the atlas run from their top row down.
    billboard.atlas = vec3(v.coordinate + vec2(corner.x, 1.0 - corner.y) * v.extent, float(v.layer));
    billboard.corner = corner;
    gl_Position = clip;
    cornerClip = clip;
    EmitVertex();
}

float triangleArea(vec2 a, vec2 b, vec2 c) {
    vec2 u = b - a, w = c - a;
    return 0.5 * abs(u.x * w.y - u.y * w.x);
}

void main() {
    if (points[0].opacity <= 0.0 || points[0].plant <= 0 || points[0].size.y <= 0.0)
        return;
    vec3 base = points[0].base;
    vec2 size = points[0].size;
    float rotation = points[0].rotation;
    int k = nearestView(octahedralSquare(viewerDirection(base + vec3(0.0, size.y * 0.5, 0.0), rotation)));
    PlantView v = plants[points[0].plant].views[k];
    vec3 right = turnAboutY(PLANE_RIGHTS[k], rotation);
    vec3 up = turnAboutY(PLANE_UPS[k], rotation);

    // Only the part of the view its picture covers is drawn: the view's
    // own outline (two triangles, placed across the plant's foot from -1/2
    // to 1/2 and up from 0 to 1) or the rectangle its picture fills,
    // whichever is smaller. Each holds the whole picture; moving the
    // outline's corners into the rectangle would not (a corner moved in
    // turns its triangle's sides into the picture).
    vec4 bounds = boundsOf(points[0].plant, k);
    if (bounds.z <= bounds.x || bounds.w <= bounds.y)
        return;
    vec2 corners[6];
    for (int i = 0; i < 6; ++i)
        corners[i] = v.vertices[i] + vec2(0.5, 0.0);
    bool outline = false;
    if (USE_CUSTOM_VERTICES)
        for (int i = 0; i < 6; ++i)
            outline = outline || v.vertices[i] != vec2(0.0);
    outline = outline && triangleArea(corners[0], corners[1], corners[2]) +
                                 triangleArea(corners[3], corners[4], corners[5]) <
                             (bounds.z - bounds.x) * (bounds.w - bounds.y);
    int count = outline ? 6 : 4;
    if (!outline)
        for (int i = 0; i < 4; ++i)
            corners[i] = mix(bounds.xy, bounds.zw, vec2(i & 1, i >> 1));
    vec3 positions[6];
    vec4 clip[6];
    for (int i = 0; i < count; ++i) {
        positions[i] = cornerAt(base, size, right, up, corners[i]);
        clip[i] = kitModelViewProjection * vec4(positions[i], 1.0);
    }
    if (besideTheWindow(clip, count))
        return;

    billboard.turn = vec2(sin(rotation), cos(rotation));
    billboard.tint = points[0].tint;
    billboard.opacity = points[0].opacity;
    billboard.view = k;
    vec3 level = cardLevelIn(coloursTexture,
                             pictureLevel(kitModelViewProjection * vec4(base, 1.0),
                                          kitModelViewProjection * vec4(base + up * size.y, 1.0),
                                          kitModelViewProjection * vec4(base + right * size.x, 1.0),
                                          v.extent * vec2(textureSize(coloursTexture, 0).xy)));
    billboard.level = level.x;
    billboard.texels = level.yz;
    for (int i = 0; i < count; ++i) {
        emitCorner(clip[i], v, corners[i]);
        if (outline && i == 2)
            EndPrimitive();
    }
    EndPrimitive();
}
