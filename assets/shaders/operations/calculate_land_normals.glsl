#version 450
// Recomputes the normals of the land-height grid from its heights alone,
// after something changed the heights in place (the height pass writes
// both at once). Each point's normal is the central difference between its
// neighbouring points (one-sided at the grid's edge), in world units; the
// height and the fourth channel are kept.
layout(local_size_x = 8, local_size_y = 8) in;

uniform ivec2 DATA_OFFSET;
uniform ivec2 landHeight_size;
uniform int landHeight_resolution;

layout(binding = 0) uniform sampler2DRect landHeightIn;
layout(rgba32f, binding = 0) writeonly uniform image2DRect landHeightOut;

float heightAt(ivec2 point) { return texelFetch(landHeightIn, point).x; }

// World units between neighbouring points.
float spacing() {
    return landHeight_resolution > 0 ? float(landHeight_resolution) : 1.0 / float(max(-landHeight_resolution, 1));
}

#include "operations/land_normal.glsl"

void main() {
    ivec2 point = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(point, landHeight_size)))
        return;
    vec4 own = texelFetch(landHeightIn, point);
    vec3 normal = landNormalAt(point);
    imageStore(landHeightOut, point, vec4(own.x, normal.x, normal.z, own.w));
}
