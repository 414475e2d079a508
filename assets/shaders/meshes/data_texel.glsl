// Where a world cell's value lies in a data row.

// Signed scales: s > 0 is s cells a texel, s < 0 is -s texels a cell.
vec2 cellsToTexels(vec2 cells, int scale) {
    return scale > 0 ? cells / float(scale) : cells * float(max(-scale, 1));
}

// The texel of a row (placed at `offset`, of `size` texels) holding a world
// cell, clamped into the row so edges repeat rather than read nothing.
ivec2 rowTexel(vec2 worldCell, int scale, ivec2 offset, ivec2 size) {
    return clamp(ivec2(floor(cellsToTexels(worldCell, scale))) - offset, ivec2(0), size - 1);
}
