// Where a rock code of the layers finds its erosion values: the codes and the
// rock types' uniform order come from the game's layer layout, the one table
// the game's own rockTypeIndex reads.
#include "generated/layer_layout.glsl"

// Codes between two round to the nearer, codes beyond the table to its end.
int rockTypeIndex(float code) {
    return ROCK_TYPE_INDEX_OF_CODE[clamp(int(floor(code + 0.5)), 0, ROCK_TYPE_INDEX_OF_CODE.length() - 1)];
}
