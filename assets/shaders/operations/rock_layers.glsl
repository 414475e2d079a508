// The deeper rock layers of a cell as the rock properties layer keeps them:
// row 1 holds four words as float bits, two 16-bit codes to a word, the
// upper layer in the high half. The codes' bit fields come from the game's
// layer layout; the top of the depth field stands for the full column, as
// the game's own packing writes it. Which codes hold a layer is the layout's
// rule (rockCodeHoldsLayer), the one the exports read the words by too.
#include "generated/layer_layout.glsl"

struct RockLayer {
    int type;
    float depth;
    bool flag;
    // False for a code without its valid bit: nothing was written there.
    bool valid;
    // True for a code that holds a layer: valid, with a depth.
    bool present;
};

RockLayer decodeRockLayer(uint code) {
    RockLayer layer;
    uint field = code & ROCK_DEPTH_MASK;
    layer.type = int((code >> ROCK_TYPE_SHIFT) & ROCK_TYPE_MASK);
    layer.depth = field == ROCK_DEPTH_MASK ? ROCK_FULL_DEPTH : float(field) * ROCK_DEPTH_STEP;
    layer.flag = (code & ROCK_FLAG_BIT) != 0u;
    layer.valid = (code & ROCK_VALID_BIT) != 0u;
    layer.present = rockCodeHoldsLayer(code);
    return layer;
}

uint encodeRockLayer(int type, float depth, bool flag) {
    uint field = 0u;
    if (depth > 0.0)
        field = uint(min(trunc(depth / ROCK_DEPTH_STEP), float(ROCK_DEPTH_MASK)));
    uint code = ROCK_VALID_BIT | (min(uint(type), ROCK_MAX_TYPE) << ROCK_TYPE_SHIFT) | field;
    return flag ? code | ROCK_FLAG_BIT : code;
}

// The code of layer 0 to 7 of a row-1 texel.
uint rockLayerCode(vec4 words, int index) {
    uint word = floatBitsToUint(words[index / 2]);
    return (index % 2) == 0 ? word >> 16 : word & 0xFFFFu;
}

RockLayer unpackRockLayer(vec4 words, int index) { return decodeRockLayer(rockLayerCode(words, index)); }

float packRockLayers(RockLayer upper, RockLayer lower) {
    uint word = encodeRockLayer(upper.type, upper.depth, upper.flag) << 16
              | encodeRockLayer(lower.type, lower.depth, lower.flag);
    return uintBitsToFloat(word);
}
