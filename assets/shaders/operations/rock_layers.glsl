// The deeper rock layers of a cell as the rock properties layer keeps them:
// row 1 holds four words as float bits, two 16-bit codes to a word, the
// upper layer in the high half. A code: bits 0-9 depth / 4, bits 10-13 type,
// bit 14 set on every real code, bit 15 the flag. The top of the depth field
// stands for the full column (4096), as the game's own packing writes it.

const uint ROCK_DEPTH_MASK = 0x3FFu;
const uint ROCK_VALID_BIT = 0x4000u;
const uint ROCK_FLAG_BIT = 0x8000u;
const float ROCK_DEPTH_STEP = 4.0;
const float ROCK_FULL_DEPTH = 4096.0;

struct RockLayer {
    int type;
    float depth;
    bool flag;
    // False for a code without its valid bit: nothing was written there.
    bool valid;
};

RockLayer decodeRockLayer(uint code) {
    RockLayer layer;
    uint field = code & ROCK_DEPTH_MASK;
    layer.type = int((code >> 10) & 0xFu);
    layer.depth = field == ROCK_DEPTH_MASK ? ROCK_FULL_DEPTH : float(field) * ROCK_DEPTH_STEP;
    layer.flag = (code & ROCK_FLAG_BIT) != 0u;
    layer.valid = (code & ROCK_VALID_BIT) != 0u;
    return layer;
}

uint encodeRockLayer(int type, float depth, bool flag) {
    uint field = 0u;
    if (depth > 0.0)
        field = uint(min(trunc(depth / ROCK_DEPTH_STEP), float(ROCK_DEPTH_MASK)));
    uint code = ROCK_VALID_BIT | (min(uint(type), 14u) << 10) | field;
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
