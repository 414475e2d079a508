// The far forests. Where the tree cards end, the ground takes the colour of
// the canopy they showed, by the share of each square's cells a tree stands
// on (see TreeCanopy), darkened as the cards' thinning darkens them out to
// where the last card stands (further out it keeps the colour they ended
// with: no card was thinned further), and lit as the cards light a tree, by
// the same sun, from the ground's normal. It comes in over the cards' last
// stretch, so the cards thin out over a canopy already there instead of over
// bare ground.
#include "meshes/biomes/plant_card.glsl"

uniform sampler2DRect treeCanopy;  // per square: colour times share, share
uniform bool treeCanopyShown;
uniform float treeCanopyCells;     // cells a side of a square
uniform float treeCanopyFrom;      // where it starts to come in; whole from transitionStart

vec3 withTreeCanopy(vec3 ground, vec2 cells, vec3 n, float distanceToEye) {
    float shown = treeCanopyShown ? smoothstep(treeCanopyFrom, transitionStart, distanceToEye) : 0.0;
    vec4 canopy = texture(treeCanopy, cells / treeCanopyCells);
    vec3 leaves = canopy.rgb / max(canopy.a, 1e-3);
    float shade = cardShade(thinningAt(min(distanceToEye, transitionStart)));
    vec3 light = cardLight(max(dot(n, towardsSun), 0.0));
    return mix(ground, leaves * shade * light, canopy.a * shown);
}
