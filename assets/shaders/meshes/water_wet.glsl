// Water too shallow to see counts as dry where the mesh takes its surface
// from the cells around a corner.
const float WET = 1e-3;

// Whether a cell of row 0 has anything to show: the water pass lays the
// surface of a dry cell under (or on) its land, and of any other, shallow
// water and shown flood water too, above it. Water that stands no higher
// than the depth the rest of the game calls dry shows nothing: rain leaves
// such a film on nearly every cell, which would rasterise the water over the
// whole map, and where a coarse chunk's ground dips below the fine cells it
// would poke through as specks of water on dry slopes.
bool showsWater(vec4 heights) {
    return heights[WATER_DISPLAY_HEIGHT] - heights[WATER_LAND_HEIGHT] > WATER_DRY_DEPTH;
}
