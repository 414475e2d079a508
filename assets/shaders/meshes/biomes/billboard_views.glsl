// The 36 views the plant atlases were rendered from (6 x 6 over the
// octahedral square of the upper hemisphere, view 6 i + j at (0.2 j, 0.2 i))
// and how a billboard finds the ones nearest its viewer.

#include "meshes/biomes/atlas_level_size.glsl"

uniform vec3 PLANE_NORMALS[36];
uniform vec3 PLANE_UPS[36];
uniform vec3 PLANE_RIGHTS[36];
uniform sampler2D coordinatesTexture;  // octahedral square -> nearest view's (j, i) / 5

uniform mat4 kitModelViewProjection;
uniform vec3 eyePoint;

vec3 turnAboutY(vec3 v, float angle) {
    float s = sin(angle), c = cos(angle);
    return vec3(c * v.x + s * v.z, v.y, -s * v.x + c * v.z);
}

// Inverse of the decoding the views were placed by: x = u - v, z = u + v - 1.
vec2 octahedralSquare(vec3 direction) {
    direction.y = max(direction.y, 0.0);
    vec3 p = direction / max(abs(direction.x) + abs(direction.y) + abs(direction.z), 1e-6);
    return clamp(vec2(p.x + p.z + 1.0, p.z - p.x + 1.0) * 0.5, 0.0, 1.0);
}

// The direction from the plant to the eye in the plant's own frame.
vec3 viewerDirection(vec3 centre, float rotation) {
    return turnAboutY(normalize(eyePoint - centre), -rotation);
}

int nearestView(vec2 square) {
    vec2 grid = texture(coordinatesTexture, square).rg * 5.0 + 0.5;
    return int(grid.y) * 6 + int(grid.x);
}

// True when every given corner lies beyond one side of the window, so the
// billboard they span leaves no pixel: the rasteriser would clip all of it,
// after shading and emitting every corner.
bool besideTheWindow(vec4 clip[6], int count) {
    // How far the nearest corner lies beyond the left, right, bottom and top.
    vec4 beyond = vec4(1e30);
    for (int i = 0; i < count; ++i)
        beyond = min(beyond, vec4(-clip[i].x, clip[i].x, -clip[i].y, clip[i].y) - clip[i].w);
    return any(greaterThan(beyond, vec4(0.0)));
}

// The mipmap level a card's picture is read at, one for the whole card: as
// many of the level's texels over the card as it covers pixels, from how
// long its upright and its width (from `clip0` to `clipUp` and to
// `clipAcross`) stand in the window, and how many texels of the atlas's
// finest level (`texels`) its rectangle holds. A whole level, so each read
// filters one level, not two; none for a card reaching behind the eye.
uniform vec2 windowPixels;
float pictureLevel(vec4 clip0, vec4 clipUp, vec4 clipAcross, vec2 texels) {
    if (min(clip0.w, min(clipUp.w, clipAcross.w)) <= 1e-3)
        return 0.0;
    vec2 at = clip0.xy / clip0.w;
    vec2 up = (clipUp.xy / clipUp.w - at) * 0.5 * windowPixels;
    vec2 across = (clipAcross.xy / clipAcross.w - at) * 0.5 * windowPixels;
    float texelsAPixel = max(texels.y / max(length(up), 1e-3), texels.x / max(length(across), 1e-3));
    return max(round(log2(max(texelsAPixel, 1e-6))), 0.0);
}

// A level `pictureLevel` chose, at most the atlas's last, and the atlas's
// texels a side there: what the card's pixels read the pictures at.
vec3 cardLevelIn(sampler2DArray atlas, float level) {
    float read = min(level, float(textureQueryLevels(atlas) - 1));
    return vec3(read, vec2(atlasLevelSize(atlas, int(read))));
}
