#version 450
// Bleeds the colour atlas' drawn texels into their transparent neighbours.
// Filtering and mipmaps mix the texels next to a model's edge into it; left
// black, those texels would draw a dark rim around every leaf. A transparent
// texel takes the average colour of its opaque neighbours and stays
// transparent; one with no opaque neighbour is left as it is. Run again to
// bleed one texel further.
layout(local_size_x = 8, local_size_y = 8) in;

layout(rgba8, binding = 0) readonly uniform image2D atlasIn;
layout(rgba8, binding = 1) writeonly uniform image2D atlasOut;

void main() {
    ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(atlasIn);
    if (any(greaterThanEqual(texel, size)))
        return;
    vec4 own = imageLoad(atlasIn, texel);
    if (own.a > 0.0) {
        imageStore(atlasOut, texel, own);
        return;
    }
    vec3 sum = vec3(0.0);
    int count = 0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            ivec2 other = texel + ivec2(x, y);
            if ((x == 0 && y == 0) || any(lessThan(other, ivec2(0))) || any(greaterThanEqual(other, size)))
                continue;
            vec4 colour = imageLoad(atlasIn, other);
            if (colour.a > 0.0) {
                sum += colour.rgb;
                ++count;
            }
        }
    imageStore(atlasOut, texel, count > 0 ? vec4(sum / float(count), 0.0) : own);
}
