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
out vec4 fragColour;

uniform sampler2DRect data1;        // water row 0: landHeight, waterHeight, totalHeight, waterDisplayHeight
uniform sampler2DRect water2;       // primaryFlowDirection, groundWater, waterAdd, debugOutput1
uniform sampler2D previousColour;   // the frame as it was before the water
uniform sampler2D previousDepth;
uniform sampler2D waterGradient;    // along x from the shallows to the deep
uniform sampler2D waterFlowTexture; // ripple normals in red and green
uniform sampler2D perlinNoiseTexture;
uniform ivec2 data1_size;
uniform int water_resolution;
uniform int stepCount;

uniform vec2 colourSetPoints[4];
uniform vec2 alphaSetPoints[4];
uniform float DEPTH_CUTOFF;
uniform float REFRACTION_SIZE;
uniform float REFRACTION_SPEED;
uniform float REFRACTION_AMOUNT;
uniform bool USE_REFRACTION;

// The primary flow directions' codes 0 to 3.
const vec2 FLOW_DIRECTIONS[4] = vec2[4](vec2(0.0, -1.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(-1.0, 0.0));
// The most the ripples move the view, in pixels per unit of REFRACTION_AMOUNT.
const float REFRACTION_PIXELS = 1.0 / 16.0;

vec2 toTexels(vec2 cells, int scale) {
    return scale > 0 ? cells / float(scale) : cells * float(max(-scale, 1));
}

// Two ripple layers drifting along the flow at unrelated angles; red and
// green of the result are the slope, around 0.
vec2 ripples(vec2 cells, vec2 flow) {
    float drift = float(stepCount) / max(REFRACTION_SPEED, 1.0);
    vec2 uv = cells / max(REFRACTION_SIZE, 1.0);
    // The image tiles, but is stored clamped at its edges.
    vec2 a = texture(waterFlowTexture, fract(uv + flow * drift)).rg - 0.5;
    vec2 b = texture(waterFlowTexture, fract(uv * 0.73 + vec2(0.37, 0.61) - flow.yx * drift * 0.6)).rg - 0.5;
    return a + b;
}

void main() {
    float depth = waterDepth;
    if (depth <= 0.0)
        discard;
    ivec2 texel = clamp(ivec2(floor(toTexels(cellPosition, water_resolution))), ivec2(0), max(data1_size - 1, ivec2(0)));
    int code = clamp(int(round(texelFetch(water2, texel)[WATER_PRIMARY_FLOW_DIRECTION])), 0, 3);
    vec2 slope = ripples(cellPosition, FLOW_DIRECTIONS[code]);
    vec3 n = normalize(vec3(-slope.x, 4.0, -slope.y));

    // What lies under the surface, bent by the ripples; a sample that lands
    // on something in front of the water is taken unbent.
    ivec2 frameTexels = textureSize(previousColour, 0);
    vec2 frameSize = vec2(frameTexels);
    vec2 shift = slope * REFRACTION_AMOUNT * REFRACTION_PIXELS * clamp(depth, 0.0, 1.0);
    // Whichever way the frame counts depth, what is under the water lies on
    // the same side of the surface as the unbent sample. The depths are
    // filtered nearest, so fetched: the texel the sample would take.
    vec2 straight = gl_FragCoord.xy / frameSize;
    vec2 uv = (gl_FragCoord.xy + shift) / frameSize;
    ivec2 bent = clamp(ivec2(floor(gl_FragCoord.xy + shift)), ivec2(0), frameTexels - 1);
    float under = texelFetch(previousDepth, ivec2(gl_FragCoord.xy), 0).r - gl_FragCoord.z;
    if ((texelFetch(previousDepth, bent, 0).r - gl_FragCoord.z) * under < 0.0)
        uv = straight;
    vec3 below = texture(previousColour, uv).rgb;

    float noise = texture(perlinNoiseTexture, cellPosition / 97.0).r - 0.5;
    float deepness = clamp(setPointAmount(colourSetPoints, depth) + noise * 0.04, 0.0, 1.0);
    vec3 tint = texture(waterGradient, vec2(deepness, 0.5)).rgb * sunAndSky(n);
    float hides = setPointAmount(alphaSetPoints, depth);

    vec3 toEye = normalize(eyePoint - worldPosition);
    vec3 toSun = normalize(-lightDirection);
    float glint = pow(max(dot(reflect(-toSun, n), toEye), 0.0), 60.0) * smoothstep(-0.05, 0.1, toSun.y);
    vec3 sparkle = diffuseColour * glint * 0.6;

    float shore = smoothstep(0.0, max(DEPTH_CUTOFF, 1e-3), depth);
    if (USE_REFRACTION)
        fragColour = vec4(mix(below, tint, hides) + sparkle, shore);
    else
        fragColour = vec4(tint + sparkle, hides * shore);
}
