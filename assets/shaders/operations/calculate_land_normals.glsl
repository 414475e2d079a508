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

void main() {
    ivec2 point = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(point, landHeight_size)))
        return;
    vec4 own = texelFetch(landHeightIn, point);
    ivec2 last = landHeight_size - 1;
    ivec2 left = max(point - ivec2(1, 0), ivec2(0)), right = min(point + ivec2(1, 0), last);
    ivec2 down = max(point - ivec2(0, 1), ivec2(0)), up = min(point + ivec2(0, 1), last);
    float spanX = float(right.x - left.x) * spacing();
    float spanZ = float(up.y - down.y) * spacing();
    vec2 slope = vec2(spanX > 0.0 ? (heightAt(right) - heightAt(left)) / spanX : 0.0,
                      spanZ > 0.0 ? (heightAt(up) - heightAt(down)) / spanZ : 0.0);
    vec3 normal = normalize(vec3(-slope.x, 1.0, -slope.y));
    imageStore(landHeightOut, point, vec4(own.x, normal.x, normal.z, own.w));
}
