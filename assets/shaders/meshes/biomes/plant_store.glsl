// Where a billboard chunk's plants stand: the kind's store "data2" (plant
// index, type, rotation, height), read by the plant programs and by the pass
// that counts a chunk's plants square by square.
uniform sampler2DRect data2;
uniform ivec2 data2_size;
uniform int data2_resolution;
uniform ivec2 data2_offset;

// Signed scales: s > 0 is s cells a texel, s < 0 is -s texels a cell.
ivec2 texelOf(vec2 cells, int scale, ivec2 offset, ivec2 size) {
    vec2 t = scale > 0 ? cells / float(scale) : cells * float(max(-scale, 1));
    return clamp(ivec2(floor(t)) - offset, ivec2(0), max(size - 1, ivec2(0)));
}

bool plantStandsAt(vec2 cell) {
    return texelFetch(data2, texelOf(cell, data2_resolution, data2_offset, data2_size))[PLANTS_PLANT] > 0.0;
}

// The point of the n-th place in Z order, in a square of up to 256 a side.
ivec2 zOrderPoint(int n) {
    ivec2 at = ivec2(0);
    for (int bit = 0; bit < 8; ++bit) {
        at.x |= ((n >> (2 * bit)) & 1) << bit;
        at.y |= ((n >> (2 * bit + 1)) & 1) << bit;
    }
    return at;
}

// The place of a point in Z order: zOrderPoint's inverse.
int zOrderPlace(ivec2 at) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit)
        n |= (((at.x >> bit) & 1) << (2 * bit)) | (((at.y >> bit) & 1) << (2 * bit + 1));
    return n;
}
