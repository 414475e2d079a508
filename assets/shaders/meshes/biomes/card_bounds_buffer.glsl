// Each plant view's bounds (card_bounds.glsl), a vec4 a view in the plant
// records' order. Define CARD_BOUNDS_WRITTEN before the include to write them.
#ifndef CARD_BOUNDS_BUFFER_GLSL
#define CARD_BOUNDS_BUFFER_GLSL

#define CARD_BOUNDS_BINDING 6
const int VIEWS_A_PLANT = 36;

#ifdef CARD_BOUNDS_WRITTEN
layout(std430, binding = CARD_BOUNDS_BINDING) writeonly buffer CardBounds {
#else
layout(std430, binding = CARD_BOUNDS_BINDING) readonly buffer CardBounds {
#endif
    vec4 cardBounds[];
};

#ifndef CARD_BOUNDS_WRITTEN
// The bounds of view `k` of `plant`: (left, foot, right, top).
vec4 boundsOf(int plant, int k) { return cardBounds[plant * VIEWS_A_PLANT + k]; }
#endif

#endif
