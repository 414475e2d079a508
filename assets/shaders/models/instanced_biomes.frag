#version 450
// Plant models: lit and coloured like the plant's billboards, so a plant looks
// the same close to as from afar; marked in the draw coordinator's image; and
// thinned out by a dither over the stretch where the billboards take over, so
// the two never pop.
//
// The models are plain shapes in one colour a part. Close to, a crown fills
// much of the view, so its leaves are drawn here: clumps and single leaves as
// a pattern over the crown, each leaf turned its own way to the sun.
#include "models/instance_shading.glsl"

in vec3 vModelPosition;

uniform bool usingDrawCoordinator;
uniform ivec2 drawCoordinatorOffset;
layout(r8, binding = 2) writeonly uniform image2D drawCoordinator;
// Nearer than the end the model is whole; past the start it is gone.
uniform float transitionInStart;
uniform float transitionInEnd;
uniform float transitionInHalfLength;

// Cells a model unit: clumps of leaves, leaves, and the speckle within a leaf.
const float CLUMP_SCALE = 0.18;
const float LEAF_SCALE = 0.55;
const float SPECKLE_SCALE = 3.0;
// A crown the eye is in or brushing would hide all else behind one leaf: it
// thins out nearer than the end and is gone nearer than the start.
const float NEAR_FADE_START = 1.5;
const float NEAR_FADE_END = 4.0;

// A fixed 4 x 4 threshold pattern over the screen.
float dither() {
    const float pattern[16] = float[](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                      3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    ivec2 at = ivec2(gl_FragCoord.xy) & 3;
    return (pattern[at.y * 4 + at.x] + 0.5) / 16.0;
}

vec3 hash3(vec3 p) {
    p = vec3(dot(p, vec3(127.1, 311.7, 74.7)), dot(p, vec3(269.5, 183.3, 246.1)), dot(p, vec3(113.5, 271.9, 124.6)));
    return fract(sin(p) * 43758.5453);
}

// Smooth value noise in [0, 1].
float valueNoise(vec3 p) {
    vec3 cell = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float result = 0.0;
    for (int corner = 0; corner < 8; ++corner) {
        vec3 o = vec3(corner & 1, (corner >> 1) & 1, (corner >> 2) & 1);
        vec3 w = mix(1.0 - f, f, o);
        result += w.x * w.y * w.z * hash3(cell + o).x;
    }
    return result;
}

// Leaves are green; bark and flowers keep the colour they were made with.
bool isLeaf(vec3 colour) { return colour.g > colour.r && colour.g > colour.b; }

void main() {
    // The depth along the view: one over w of a perspective fragment.
    float distance = 1.0 / gl_FragCoord.w;
    float span = max(2.0 * transitionInHalfLength, 1e-3);
    float shown = clamp((transitionInStart - distance) / span, 0.0, 1.0);
    if (distance > transitionInEnd && shown < dither())
        discard;
    if (distance < NEAR_FADE_END &&
        clamp((distance - NEAR_FADE_START) / (NEAR_FADE_END - NEAR_FADE_START), 0.0, 1.0) < dither())
        discard;

    vec4 surface = texture(displayTexture, vTexCoord);
    vec3 normal = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 rgb = surface.rgb;
    float occlusion = 1.0;
    if (isLeaf(surface.rgb)) {
        // Each plant its own pattern, from where it stands.
        vec3 p = vModelPosition + hash3(floor(vInstanceWorld)) * 17.0;
        vec3 leaf = floor(p * LEAF_SCALE);
        // A leaf tilted its own way catches the sun on its own.
        normal = normalize(normal + 0.8 * (hash3(leaf) - 0.5));
        float clumps = valueNoise(p * CLUMP_SCALE);
        float leaves = valueNoise(p * LEAF_SCALE * 2.0);
        float speckle = valueNoise(p * SPECKLE_SCALE);
        rgb *= mix(0.75, 1.2, leaves) * mix(0.8, 1.15, clumps) * mix(0.8, 1.15, speckle);
        // The crown's underside and the gaps between clumps get less sky.
        occlusion = mix(0.55, 1.0, clamp(0.5 + 0.5 * normal.y, 0.0, 1.0)) * mix(0.7, 1.0, clumps);
        // The plant's own colour, as its billboard takes it.
        vec3 tint = vCustomAttributes.rgb;
        if (tint != vec3(0.0))
            rgb *= mix(vec3(1.0), tint * 2.0, 0.35);
    }
    // The billboards' light: the sky everywhere, the sun by the surface's normal.
    float sun = max(dot(normal, -normalize(lightDirection)), 0.0);
    vec3 light = ambientColour * ambientAmount * occlusion + diffuseColour * diffuseAmount * sun * 2.0;
    vec3 colour = rgb * light + texture(emissiveTexture, vTexCoord).rgb;
    colour = mix(colour, vec3(1.0), HIGHLIGHT_BRIGHTENING * vHighlight);
    fragColour = vec4(colour, surface.a);
    if (usingDrawCoordinator)
        imageStore(drawCoordinator, vDrawCoordinates - drawCoordinatorOffset, vec4(1.0));
}
