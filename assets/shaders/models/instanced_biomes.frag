#version 450
// Plant models: lit like every instanced model, marked in the draw
// coordinator's image, and thinned out by a dither over the stretch where the
// billboards take over, so the two never pop.
#include "models/instance_shading.glsl"

uniform bool usingDrawCoordinator;
uniform ivec2 drawCoordinatorOffset;
layout(r8, binding = 2) writeonly uniform image2D drawCoordinator;
// Nearer than the end the model is whole; past the start it is gone.
uniform float transitionInStart;
uniform float transitionInEnd;
uniform float transitionInHalfLength;

// A fixed 4 x 4 threshold pattern over the screen.
float dither() {
    const float pattern[16] = float[](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                      3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    ivec2 at = ivec2(gl_FragCoord.xy) & 3;
    return (pattern[at.y * 4 + at.x] + 0.5) / 16.0;
}

void main() {
    // The depth along the view: one over w of a perspective fragment.
    float distance = 1.0 / gl_FragCoord.w;
    float span = max(2.0 * transitionInHalfLength, 1e-3);
    float shown = clamp((transitionInStart - distance) / span, 0.0, 1.0);
    if (distance > transitionInEnd && shown < dither())
        discard;
    fragColour = finish(texture(displayTexture, vTexCoord));
    if (usingDrawCoordinator)
        imageStore(drawCoordinator, vDrawCoordinates - drawCoordinatorOffset, vec4(1.0));
}
