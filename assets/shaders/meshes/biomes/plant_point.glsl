// One plant of a billboard chunk, read from the chunk's four data textures:
// data1 "plants" (ground height, water surface, offset x and z from the
// cell's centre in cells), data2 and data3 the kind's store (plant index,
// type, rotation, height in world units; red, green, blue), data4
// "rockProperties".
#include "generated/layer_layout.glsl"

uniform sampler2DRect data1;
uniform ivec2 data1_size;
uniform int data1_resolution;
uniform ivec2 data1_offset;
uniform sampler2DRect data2;
uniform ivec2 data2_size;
uniform int data2_resolution;
uniform ivec2 data2_offset;
uniform sampler2DRect data3;
uniform ivec2 data3_size;
uniform int data3_resolution;
uniform ivec2 data3_offset;

uniform ivec3 worldOffset;
uniform ivec3 cameraOffset;
uniform float fResolution;
uniform vec3 eyePoint;

uniform float transitionInStart;
uniform float transitionInLength;
uniform float GLOBAL_SCALE;
uniform float WIDTH_SCALE;
uniform bool centreOnGround;

uniform bool useDrawCoordinator;
uniform sampler2D drawCoordinatorTexture;
uniform ivec2 drawCoordinatorOffset;

in vec4 kitPosition;

out PlantPoint {
    vec3 base;        // foot of the plant, relative to the camera's offset
    vec2 size;        // width and height in cells
    flat int plant;   // index into the plant records; 0 draws nothing
    float rotation;   // turn about the vertical, radians
    vec3 tint;
    float opacity;
    float seed;       // a per-plant number in [0, 1)
} point;

// Signed scales: s > 0 is s cells a texel, s < 0 is -s texels a cell.
ivec2 texelOf(vec2 cells, int scale, ivec2 offset, ivec2 size) {
    vec2 t = scale > 0 ? cells / float(scale) : cells * float(max(-scale, 1));
    return clamp(ivec2(floor(t)) - offset, ivec2(0), max(size - 1, ivec2(0)));
}

bool hiddenByModel(ivec2 storeCell) {
    if (!useDrawCoordinator)
        return false;
    ivec2 at = storeCell - drawCoordinatorOffset;
    ivec2 extent = textureSize(drawCoordinatorTexture, 0);
    if (any(lessThan(at, ivec2(0))) || any(greaterThanEqual(at, extent)))
        return false;
    return texelFetch(drawCoordinatorTexture, at, 0).r > 0.0;
}

// Shrubs mirror the offset so that they do not stand in the tree of their cell.
void readPlantPoint(bool mirrorOffset) {
    vec2 local = kitPosition.xz * fResolution;
    // Sampled at the middle of the point's cell span, so no rounding moves it.
    vec2 cell = vec2(worldOffset.xz) + local + 0.5 * fResolution;
    vec4 ground = texelFetch(data1, texelOf(cell, data1_resolution, data1_offset, data1_size));
    ivec2 storeTexel = texelOf(cell, data2_resolution, data2_offset, data2_size);
    vec4 placed = texelFetch(data2, storeTexel);
    vec4 colour = texelFetch(data3, texelOf(cell, data3_resolution, data3_offset, data3_size));

    vec2 offset = clamp(vec2(ground[PLANT_GROUND_OFFSET_X], ground[PLANT_GROUND_OFFSET_Z]), -0.5, 0.5) + 0.5;
    if (mirrorOffset)
        offset = 1.0 - offset;
    offset *= fResolution;
    point.base = vec3(cameraOffset) + vec3(local.x + offset.x, ground[PLANT_GROUND_HEIGHT], local.y + offset.y);
    point.plant = int(placed[PLANTS_PLANT]);
    point.rotation = placed[PLANTS_ROTATION];
    point.tint = vec3(colour[PLANTS_RED], colour[PLANTS_GREEN], colour[PLANTS_BLUE]);
    point.seed = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);

    // The placement pass sized the plant already (its record's height, the
    // global object scale and its own variation); the record gives the
    // billboard's width to that height.
    if (point.plant > 0 && point.plant < plants.length())
        point.size = vec2(plants[point.plant].width / max(plants[point.plant].height, 1e-6) * WIDTH_SCALE, 1.0) *
                     placed[PLANTS_HEIGHT];
    else
        point.size = vec2(0.0);
    if (centreOnGround)
        point.base.y -= point.size.y * 0.5;

    float distance = length(point.base - eyePoint);
    point.opacity = clamp((transitionInStart - distance) / max(transitionInLength, 0.001), 0.0, 1.0);
    if (hiddenByModel(storeTexel + data2_offset))
        point.opacity = 0.0;
    gl_Position = vec4(point.base, 1.0);
}
