#version 450
// Static models with see-through parts (leaves on cards, fences): the
// texels below the cut-off are discarded so the depth buffer holds only what
// is drawn, and the rest keep their alpha for blending.
#include "models/instance_shading.glsl"

uniform float alphaCutoff = 0.5;

void main() {
    vec4 surface = texture(displayTexture, vTexCoord);
    if (surface.a < alphaCutoff)
        discard;
    fragColour = finish(surface);
}
