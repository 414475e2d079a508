// The rules a plant's card follows wherever it is drawn: on the billboard
// chunks (plant_point.glsl, billboard_shading.glsl) and in the land's far
// canopy that takes over from the tree cards (tree_canopy.glsl). Far out a
// card stands for the square of plants around it, at the levels of
// thinning.glsl.
#ifndef PLANT_CARD_GLSL
#define PLANT_CARD_GLSL

#include "meshes/biomes/thinning.glsl"

uniform vec3 diffuseColour;
uniform vec3 ambientColour;
uniform float diffuseAmount;
uniform float ambientAmount;

// Square: the level of the coarsest lattice the point at `grid` lies on
// (both its grid positions multiples of 2^level), at most the last level; a
// point stands for its square up to that level. The square a card stands
// for at a level is 2^level points a side.
int cardLattice(ivec2 grid) {
    return (grid.x | grid.y) == 0 ? thinLevels : min(findLSB(grid.x | grid.y), thinLevels);
}
float cardSquareSide(int level) { return float(1 << level); }

// Size: how many plants' width the card of a square of `side` points
// (`cell` world units a point) holding `plants` is widened to: the plants
// side by side, at most the square and the plant; none for an empty square.
float cardWidening(float plants, float side, float cell, float plantWidth) {
    return plants > 0.0 ? min(plants, 1.0 + side * cell / max(plantWidth, 1e-3)) : 0.0;
}

// Tint: what a plant's tint (none: black) makes of its card's colour.
vec3 cardTint(vec3 tint) { return tint != vec3(0.0) ? mix(vec3(1.0), tint * 2.0, 0.35) : vec3(1.0); }

// The light on a card whose normal meets the sun at `sun` (the cosine, at
// least 0): the sky's and the sun's.
vec3 cardLight(float sun) { return ambientColour * ambientAmount + diffuseColour * diffuseAmount * sun * 2.0; }

#endif
