#version 450
// Expands a plant point into a quad that faces its viewer exactly; the
// fragment shader blends the rendered views around the viewer's direction.
// While the camera stands still the corners are kept as drawn (see
// CapturedCards).

#include "meshes/biomes/plant_buffers.glsl"
#include "meshes/biomes/billboard_views.glsl"

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform int INTERPOLATED_VIEWS;
uniform sampler2DArray coloursTexture;
// 1 to 3: blend that many of the views nearest the viewer; 0: as
// INTERPOLATED_VIEWS says (one view, or all four around the viewer).
uniform int VIEW_INTERPOLATION;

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
    vec3 atlas;
    vec2 corner;
    flat vec2 turn;       // sine and cosine of the plant's turn about the vertical
    flat vec3 tint;
    flat float opacity;
    flat int view;
    flat float level;     // the mipmap level the picture is read at
    flat vec2 texels;     // the atlas's texels a side at that level
} billboard;

// The rectangles of the four views around the viewer and their weights.
layout(xfb_buffer = 0, xfb_offset = 76) out Blend {
    flat vec4 rectangles[4];  // coordinate, extent
    flat int layers[4];
    flat vec4 weights;
    flat ivec4 views;
    flat float rotation;
} blend;

void main() {
    if (points[0].opacity <= 0.0 || points[0].plant <= 0 || points[0].size.y <= 0.0)
        return;
    vec3 base = points[0].base;
    vec2 size = points[0].size;
    float rotation = points[0].rotation;
    vec3 d = viewerDirection(base + vec3(0.0, size.y * 0.5, 0.0), rotation);
    vec2 square = octahedralSquare(d);

    float horizontal = max(length(d.xz), 1e-4);
    vec3 right = turnAboutY(vec3(d.z, 0.0, -d.x) / horizontal, rotation);
    vec3 up = turnAboutY(normalize(vec3(-d.y * d.x / horizontal, horizontal, -d.y * d.z / horizontal)), rotation);
    // A billboard wholly beside the window is left before its views are read.
    vec3 positions[6];
    vec4 clip[6];
    for (int i = 0; i < 4; ++i) {
        vec2 corner = vec2(i & 1, i >> 1);
        positions[i] = base + right * (corner.x - 0.5) * size.x + up * corner.y * size.y;
        clip[i] = kitModelViewProjection * vec4(positions[i], 1.0);
    }
    if (besideTheWindow(clip, 4))
        return;

    // Bilinear weights over the 6 x 6 grid of views.
    vec2 grid = square * 5.0;
    ivec2 low = min(ivec2(floor(grid)), ivec2(4));
    vec2 f = grid - vec2(low);
    vec4 weights = vec4((1.0 - f.x) * (1.0 - f.y), f.x * (1.0 - f.y), (1.0 - f.x) * f.y, f.x * f.y);
    ivec4 views = ivec4(low.y * 6 + low.x, low.y * 6 + low.x + 1, (low.y + 1) * 6 + low.x, (low.y + 1) * 6 + low.x + 1);
    int blended = VIEW_INTERPOLATION > 0 ? min(VIEW_INTERPOLATION, 4) : (INTERPOLATED_VIEWS <= 1 ? 1 : 4);
    if (blended == 1) {
        views = ivec4(nearestView(square));
        weights = vec4(1.0, 0.0, 0.0, 0.0);
    } else {
        // The lightest views drop out and the rest share their weight.
        for (int dropped = blended; dropped < 4; ++dropped) {
            int lightest = -1;
            for (int i = 0; i < 4; ++i)
                if (weights[i] >= 0.0 && (lightest < 0 || weights[i] < weights[lightest]))
                    lightest = i;
            weights[lightest] = -1.0;
        }
        weights = max(weights, vec4(0.0));
        weights /= max(weights.x + weights.y + weights.z + weights.w, 1e-6);
    }
    for (int i = 0; i < 4; ++i) {
        PlantView v = plants[points[0].plant].views[views[i]];
        blend.rectangles[i] = vec4(v.coordinate, v.extent);
        blend.layers[i] = v.layer;
    }
    blend.weights = weights;
    blend.views = views;
    blend.rotation = rotation;

    billboard.turn = vec2(sin(rotation), cos(rotation));
    billboard.tint = points[0].tint;
    billboard.opacity = points[0].opacity;
    billboard.view = views[0];
    // The views' rectangles are alike in size: the first one's sets the level.
    vec3 level = cardLevelIn(
        coloursTexture,
        pictureLevel(clip[0], clip[2], clip[1], blend.rectangles[0].zw * vec2(textureSize(coloursTexture, 0).xy)));
    billboard.level = level.x;
    billboard.texels = level.yz;

    for (int i = 0; i < 4; ++i) {
        vec2 corner = vec2(i & 1, i >> 1);
        billboard.atlas = vec3(corner, 0.0);
        billboard.corner = corner;
        gl_Position = clip[i];
        cornerClip = clip[i];
        EmitVertex();
    }
    EndPrimitive();
}
