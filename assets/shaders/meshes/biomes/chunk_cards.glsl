// A billboard chunk's cards, one a point in the chunk's point order, written
// once when the chunk's plants change (plant_cards.glsl) and read by the
// plant programs every frame (plant_point.glsl) in place of the chunk's data
// textures. Define CHUNK_CARDS_WRITTEN before the include to write them.
#ifndef CHUNK_CARDS_GLSL
#define CHUNK_CARDS_GLSL

#define CHUNK_CARDS_BINDING 4

struct ChunkCard {
    vec4 place;     // the plant's foot relative to the chunk (x, ground, z), and its turn about the vertical
    uint tintRG;    // the plant's tint, red and green as halves
    uint tintBPlant; // blue as a half in the low bits, the plant's record in the high
    float height;   // in world units; 0 draws nothing
    uint variation; // the plant's colour variation from the colour atlas, four bytes
};

#ifdef CHUNK_CARDS_WRITTEN
layout(std430, binding = CHUNK_CARDS_BINDING) writeonly buffer ChunkCards {
#else
layout(std430, binding = CHUNK_CARDS_BINDING) readonly buffer ChunkCards {
#endif
    ChunkCard cards[];
};

// What the colour atlas's variation makes of the card's colour.
vec3 cardVariation(ChunkCard card) { return unpackUnorm4x8(card.variation).rgb * 2.0; }
int cardPlant(ChunkCard card) { return int(card.tintBPlant >> 16u); }
vec3 cardColour(ChunkCard card) {
    return vec3(unpackHalf2x16(card.tintRG), unpackHalf2x16(card.tintBPlant & 0xffffu).x);
}

#endif
