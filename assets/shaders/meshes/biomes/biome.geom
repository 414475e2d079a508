#version 450
// Expands a plant point into the one rendered view nearest its viewer,
// standing in that view's plane, turned with the plant.

#include "meshes/biomes/plant_buffers.glsl"
#include "meshes/biomes/billboard_views.glsl"

layout(points) in;
layout(triangle_strip, max_vertices = 6) out;

uniform bool USE_CUSTOM_VERTICES;

in PlantPoint {
    vec3 base;
    vec2 size;
    flat int plant;
    float rotation;
    vec3 tint;
    float opacity;
    float seed;
} points[];

out Billboard {
    vec3 atlas;           // texture coordinates and layer
    vec2 corner;          // 0..1 across and up the view's rectangle
    vec3 worldPosition;
    flat vec3 right;
    flat vec3 up;
    flat vec3 facing;
    flat vec3 tint;
    flat float opacity;
    flat float seed;
    flat int view;
} billboard;

void emitCorner(vec3 base, vec2 size, vec3 right, vec3 up, PlantView v, vec2 corner) {
    vec3 position = base + right * (corner.x - 0.5) * size.x + up * corner.y * size.y;
    // Rectangles in the atlas run from their top row down.
    billboard.atlas = vec3(v.coordinate + vec2(corner.x, 1.0 - corner.y) * v.extent, float(v.layer));
    billboard.corner = corner;
    billboard.worldPosition = position;
    gl_Position = kitModelViewProjection * vec4(position, 1.0);
    EmitVertex();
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

    billboard.right = right;
    billboard.up = up;
    billboard.facing = turnAboutY(PLANE_NORMALS[k], rotation);
    billboard.tint = points[0].tint;
    billboard.opacity = points[0].opacity;
    billboard.seed = points[0].seed;
    billboard.view = k;

    bool outline = false;
    if (USE_CUSTOM_VERTICES)
        for (int i = 0; i < 6; ++i)
            outline = outline || v.vertices[i] != vec2(0.0);
    if (outline) {
        for (int i = 0; i < 6; ++i) {
            emitCorner(base, size, right, up, v, v.vertices[i]);
            if (i == 2)
                EndPrimitive();
        }
    } else {
        emitCorner(base, size, right, up, v, vec2(0.0, 0.0));
        emitCorner(base, size, right, up, v, vec2(1.0, 0.0));
        emitCorner(base, size, right, up, v, vec2(0.0, 1.0));
        emitCorner(base, size, right, up, v, vec2(1.0, 1.0));
    }
    EndPrimitive();
}
