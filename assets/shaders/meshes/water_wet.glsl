// Water too shallow to see counts as dry where the mesh takes its surface
// from the cells around a corner.
const float WET = 1e-3;

// Whether a cell of row 0 has anything to show: the water pass lays the
// surface of a dry cell under (or on) its land, and of any other, shallow
// water and shown flood water too, above it.
bool showsWater(vec4 heights) {
    return heights[WATER_DISPLAY_HEIGHT] > heights[WATER_LAND_HEIGHT];
}
