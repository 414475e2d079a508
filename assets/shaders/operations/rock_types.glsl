// Where a rock code of the layers finds its erosion values: the codes are
// 0 dirt, 1 igneous, 2 sandstone and 3 slate, as the layer formats, the edit
// materials and the world generator write them; the rock types' uniforms come
// in the order dirt, sandstone, igneous, slate. The game's own table
// (rockTypeIndex) is the same, and one test holds the two together.
const int ROCK_TYPE_INDEX_OF_CODE[4] = int[4](0, 2, 1, 3);

// Codes between two round to the nearer, codes beyond the table to its end.
int rockTypeIndex(float code) { return ROCK_TYPE_INDEX_OF_CODE[clamp(int(floor(code + 0.5)), 0, 3)]; }
