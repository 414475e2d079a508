#version 450
// One smaller level of a plant atlas from the level before it. A picture's
// clear texels are black: averaged in as they are, they darken every texel
// at a picture's edge, and a far card, whose cut-out keeps such a texel as
// it is, gets a dark rim. Each texel here is its four finer texels' colour
// weighted by their cover, and their mean cover: the edge keeps the
// picture's colour and the picture its cover at every level.

layout(local_size_x = 8, local_size_y = 8) in;

uniform ivec2 levelSize;
uniform ivec2 finerSize;

layout(rgba8, binding = 0) uniform writeonly image2DArray level;
layout(rgba8, binding = 1) uniform readonly image2DArray finer;

void main() {
    ivec3 at = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(at.xy, levelSize)))
        return;
    vec3 colour = vec3(0.0);
    float cover = 0.0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        ivec2 from = min(2 * at.xy + ivec2(quarter & 1, quarter >> 1), finerSize - 1);
        vec4 texel = imageLoad(finer, ivec3(from, at.z));
        colour += texel.rgb * texel.a;
        cover += texel.a;
    }
    imageStore(level, at, cover > 0.0 ? vec4(colour / cover, cover * 0.25) : vec4(0.0));
}
