// Chunks of different sizes meet along their borders: a finer chunk has a
// grid point halfway between each pair of its coarser neighbour's. Those
// points take the mean of the two beside them along the border, so both
// sides draw the same straight edge and no gap opens between them. Beside a
// neighbour of the same size both do the same, and still meet.

// Grid cells along a side of the chunk; 0 leaves the border as it is.
uniform int edgeCells;

// True for a grid point halfway along a coarser neighbour's edge, with the
// two border points on either side of it.
bool edgeNeighbours(ivec2 gridPoint, out ivec2 before, out ivec2 after) {
    before = gridPoint;
    after = gridPoint;
    if (edgeCells <= 0)
        return false;
    bool acrossX = gridPoint.x == 0 || gridPoint.x == edgeCells;
    bool acrossZ = gridPoint.y == 0 || gridPoint.y == edgeCells;
    if (acrossX && (gridPoint.y & 1) == 1) {
        before = gridPoint - ivec2(0, 1);
        after = gridPoint + ivec2(0, 1);
        return true;
    }
    if (acrossZ && (gridPoint.x & 1) == 1) {
        before = gridPoint - ivec2(1, 0);
        after = gridPoint + ivec2(1, 0);
        return true;
    }
    return false;
}
