#version 450
// The water surface: its colour from the depth gradient by the colour set
// points, hiding what lies under it by the alpha set points, that view bent
// by ripples drifting with the flow, and the sun glinting off it.

#include "meshes/cover_shading.glsl"
#include "generated/layer_layout.glsl"

// The surface runs on under the land where there is no water. Tested against
// the depth first, the fragments the land hides are never shaded: without
// this, a shader that can discard is run for every one of them. A fragment
// in front of the land that is then discarded (where the drawn ground lies
// a little below the heights between its points) still writes its depth,
// which sits on the ground and hides nothing drawn later.
layout(early_fragment_tests) in;

in vec3 worldPosition;
in vec2 cellPosition;
in float waterDepth;
in vec2 rippleUv;
in float deepnessNoise;
out vec4 fragColour;

uniform sampler2DRect water2;       // primaryFlowDirection, groundWater, waterAdd, debugOutput1
uniform sampler2D previousColour;   // the frame as it was before the water
uniform sampler2D previousDepth;
uniform sampler2D waterFlowTexture; // ripple normals in red and green
uniform sampler2D waterGradient;    // along x from the shallows to the deep
uniform ivec2 data1_size;
uniform int water_resolution;

uniform vec2 colourSetPoints[4];
uniform vec2 alphaSetPoints[4];
uniform float DEPTH_CUTOFF;
uniform bool USE_REFRACTION;
// The same for every fragment of a draw, worked out once for it: where each
// of the two ripple layers has drifted to along each of the four primary
// flow directions (by their codes), in ripple images; how far the ripples
// bend the view, in pixels at a slope of one; and whether the frame's depth
// grows away from the eye (1) or towards it (-1).
uniform vec2 rippleDriftNear[4];
uniform vec2 rippleDriftFar[4];
uniform float refractionPixels;
uniform float depthAway;

vec2 toTexels(vec2 cells, int scale) {
    return scale > 0 ? cells / float(scale) : cells * float(max(-scale, 1));
}

// The drift of a ripple layer along the flow with this code. Picked, not
// indexed: a uniform array indexed by a value of each fragment is read
// fragment by fragment on a software rasteriser.
vec2 driftFor(vec2 drifts[4], int code) {
    return code == 0 ? drifts[0] : code == 1 ? drifts[1] : code == 2 ? drifts[2] : drifts[3];
}

// Two ripple layers drifting along the flow at unrelated angles; red and
// green of the result are the slope, around 0.
vec2 ripples(int code) {
    // The image tiles, but is stored clamped at its edges.
    vec2 a = texture(waterFlowTexture, fract(rippleUv + driftFor(rippleDriftNear, code))).rg - 0.5;
    vec2 b = texture(waterFlowTexture, fract(rippleUv * 0.73 + driftFor(rippleDriftFar, code))).rg - 0.5;
    return a + b;
}

// x to the 60th by multiplying: a software rasteriser makes pow of a
// logarithm and an exponential, each a long polynomial.
float power60(float x) {
    float x4 = (x * x) * (x * x);
    float x8 = x4 * x4;
    float x16 = x8 * x8;
    return x16 * x16 * x16 * x8 * x4;
}

void main() {
    float depth = waterDepth;
    if (depth <= 0.0)
        discard;
    ivec2 texel = clamp(ivec2(floor(toTexels(cellPosition, water_resolution))), ivec2(0), max(data1_size - 1, ivec2(0)));
    int code = clamp(int(round(texelFetch(water2, texel)[WATER_PRIMARY_FLOW_DIRECTION])), 0, 3);
    vec2 slope = ripples(code);
    vec3 n = normalize(vec3(-slope.x, 4.0, -slope.y));

    // What lies under the surface, bent by the ripples; a sample that lands
    // on something in front of the water is taken unbent. The fragment
    // passed the depth test, so what the frame holds at its own pixel lies
    // behind it. The depths are filtered nearest, so fetched: the texel the
    // sample would take.
    vec2 frameSize = vec2(textureSize(previousColour, 0));
    vec2 shift = slope * refractionPixels * clamp(depth, 0.0, 1.0);
    ivec2 bent = clamp(ivec2(floor(gl_FragCoord.xy + shift)), ivec2(0), ivec2(frameSize) - 1);
    if ((texelFetch(previousDepth, bent, 0).r - gl_FragCoord.z) * depthAway < 0.0)
        shift = vec2(0.0);
    vec3 below = texture(previousColour, (gl_FragCoord.xy + shift) / frameSize).rgb;

    float deepness = clamp(setPointAmount(colourSetPoints, depth) + deepnessNoise, 0.0, 1.0);
    vec3 tint = texture(waterGradient, vec2(deepness, 0.5)).rgb * sunAndSky(n);
    float hides = setPointAmount(alphaSetPoints, depth);

    vec3 toEye = normalize(eyePoint - worldPosition);
    vec3 toSun = normalize(-lightDirection);
    float glint = power60(max(dot(reflect(-toSun, n), toEye), 0.0)) * smoothstep(-0.05, 0.1, toSun.y);
    vec3 sparkle = diffuseColour * glint * 0.6;

    float shore = smoothstep(0.0, max(DEPTH_CUTOFF, 1e-3), depth);
    if (USE_REFRACTION)
        fragColour = vec4(mix(below, tint, hides) + sparkle, shore);
    else
        fragColour = vec4(tint + sparkle, hides * shore);
}
