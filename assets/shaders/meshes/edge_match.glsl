// Chunks of different sizes meet along their borders: a finer chunk has grid
// points between its coarser neighbour's. Those points take the straight
// line between the two beside them that both chunks have, so both sides draw
// the same edge and no gap opens between them. Beside a neighbour of the
// same size both do the same, and still meet.

// Grid cells along a side of the chunk; 0 leaves the border as it is.
uniform int edgeCells;
// For the sides at x = 0, x = edgeCells, z = 0 and z = edgeCells: the grid
// steps between the border points that side keeps (a power of two; 1 keeps
// every one). 0 stands for 2, the rule of a chunk that takes every
// neighbour for one twice as coarse.
uniform ivec4 edgeSpans;

int spanOf(int side) {
    return edgeSpans[side] > 0 ? edgeSpans[side] : 2;
}

// Along one side with the given span: a point between two kept ones, with
// the two beside it (as steps along the side) and how far it lies to the
// second.
bool betweenKept(int along, int span, out int before, out float towardsAfter) {
    before = along - (along & (span - 1));
    towardsAfter = float(along - before) / float(span);
    return along != before;
}

// True for a grid point between the border points its side keeps, with the
// two kept ones either side of it and how far it lies towards `after`.
bool edgeNeighbours(ivec2 gridPoint, out ivec2 before, out ivec2 after, out float towardsAfter) {
    before = gridPoint;
    after = gridPoint;
    towardsAfter = 0.0;
    if (edgeCells <= 0)
        return false;
    int side = gridPoint.x == 0 ? 0 : gridPoint.x == edgeCells ? 1 : -1;
    int from;
    if (side >= 0 && betweenKept(gridPoint.y, spanOf(side), from, towardsAfter)) {
        before = ivec2(gridPoint.x, from);
        after = ivec2(gridPoint.x, from + spanOf(side));
        return true;
    }
    side = gridPoint.y == 0 ? 2 : gridPoint.y == edgeCells ? 3 : -1;
    if (side >= 0 && betweenKept(gridPoint.x, spanOf(side), from, towardsAfter)) {
        before = ivec2(from, gridPoint.y);
        after = ivec2(from + spanOf(side), gridPoint.y);
        return true;
    }
    return false;
}

// For the programs that leave edgeSpans unset: the point lies halfway.
bool edgeNeighbours(ivec2 gridPoint, out ivec2 before, out ivec2 after) {
    float towardsAfter;
    return edgeNeighbours(gridPoint, before, after, towardsAfter);
}
