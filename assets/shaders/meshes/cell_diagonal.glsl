// Which diagonal a cell of a chunk's grid takes. The water offset pass marks
// in "flipTriangles" the cells a river crosses along the rising diagonal;
// the player's "Use Triangle Switching" honours those marks and "Triangles
// Opposite" turns every cell the other way. The land, the layers drawn over
// it and the index lists of the indexed grids all ask this one rule, so the
// ground and whatever lies on it bend each cell the same way.
//
// Before including, a program defines the uniforms
//   bool useTriangleSwitching, trianglesOpposite

// The "waterOffset" texel (`resolution` a signed scale: s > 0 is s cells a
// texel, s < 0 is -s texels a cell; `origin` the texel of the row's first
// one) a cell reads, from the cell's centre in world cells.
ivec2 diagonalTexel(vec2 cellCentre, int resolution, ivec2 origin) {
    vec2 t = resolution > 0 ? cellCentre / float(resolution) : cellCentre * float(max(-resolution, 1));
    return ivec2(floor(t)) - origin;
}

// Whether the cell's two triangles share the rising diagonal (x, z)-(x+1, z+1)
// instead of the built one (x+1, z)-(x, z+1). A cell outside the row reads no
// mark.
bool cellRises(sampler2DRect offsets, vec2 cellCentre, int resolution, ivec2 origin) {
    ivec2 t = diagonalTexel(cellCentre, resolution, origin);
    float flip = any(lessThan(t, ivec2(0))) || any(greaterThanEqual(t, textureSize(offsets)))
                     ? 0.0
                     : texelFetch(offsets, t)[WATER_OFFSET_FLIP_TRIANGLES];
    return (useTriangleSwitching && flip != 0.0) != trianglesOpposite;
}
