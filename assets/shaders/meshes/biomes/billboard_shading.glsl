// How a billboard's pixel is lit and coloured: the normal drawn into the
// normal atlas turned into the view's plane, the sun and the sky, a little
// darkness at the foot, the card's tint and shade (see plant_card.glsl) and
// the per-plant variation from the colour atlas, which the card's tint holds.
#include "meshes/biomes/plant_card.glsl"

uniform sampler2DArray coloursTexture;
uniform sampler2DArray normalsTexture;
uniform bool DEBUG_BILLBOARDS;
// Cut-outs (tree cards) or blended (the small shrub cards, whose soft
// edges a cut-out would break into single pixels).
uniform bool cutOuts;
uniform int DISPLAY_MODE;
uniform bool ambientOcclusionEnabled;
uniform float AMBIENT_OCCLUSION_AMOUNT;
uniform vec3 lightDirection;             // the way sunlight travels

in Billboard {
    vec3 atlas;
    vec2 corner;
    flat vec2 turn;       // sine and cosine of the plant's turn about the vertical
    flat vec3 tint;       // the card's tint, shade and variation, as a factor
    flat float opacity;
    flat int view;
    flat float level;     // the mipmap level the pictures are read at
    flat vec2 texels;     // the atlas's texels a side at that level
} billboard;

layout(location = 0) out vec4 fragColour;
// Drawn between the land's two passes, the cut-outs mark the pixels they
// cover, which the land's ground then leaves to them (the second output of
// the target they are drawn into there; no other target has one).
layout(location = 1) out float coverMark;

// `normal` is in the world, turned out of the view it was drawn in.
vec4 shadeBillboard(vec4 colour, vec3 normal) {
    coverMark = 1.0;
    if (DEBUG_BILLBOARDS)
        return vec4(float(billboard.view % 6) / 5.0, float(billboard.view / 6) / 5.0, 1.0, 1.0);
    vec3 n = normalize(normal);
    vec3 rgb = colour.rgb * cardLight(max(dot(n, -normalize(lightDirection)), 0.0)) * billboard.tint;
    if (ambientOcclusionEnabled)
        rgb *= mix(1.0 - AMBIENT_OCCLUSION_AMOUNT, 1.0, smoothstep(0.0, 0.4, billboard.corner.y));
    if (DISPLAY_MODE == 1)
        rgb = n * 0.5 + 0.5;
    // A cut-out's pixel that leftOut keeps covers it: the colour as the
    // picture holds it, which a share of the pixels as large as its cover
    // shows. Blended, the colour is premultiplied, as the blend adds it.
    if (cutOuts)
        return vec4(rgb, 1.0);
    float alpha = colour.a * billboard.opacity;
    return vec4(rgb * alpha, alpha);
}

// One read of each atlas at the card's level, about a texel a pixel, so the
// nearest texel serves as well as a filtered read, for much less: a
// software rasteriser runs every read of a fragment program for every
// pixel, both sides of a choice between reads included: a filtered read
// for the cards as large as their first level, beside the nearest one for
// the rest, had the cards' pixels cost 2.2 to 2.7 times as much.
ivec3 texelAt(vec3 atlas) {
    return ivec3(min(ivec2(atlas.xy * billboard.texels), ivec2(billboard.texels) - 1), int(atlas.z));
}

vec4 pictureAt(vec3 atlas) { return texelFetch(coloursTexture, texelAt(atlas), int(billboard.level)); }

vec3 drawnNormalAt(vec3 atlas) {
    return texelFetch(normalsTexture, texelAt(atlas), int(billboard.level)).rgb * 2.0 - 1.0;
}

// Cards are cut-outs, drawn nearest first with their depth written, so the
// depth test can turn away the pixels of the cards behind (blended, every
// card's every pixel was shaded and blended in). Where a picture is partly
// covered (its edge, and the shrunk levels a far card is read at) and where
// a card fades (at the cards' reach, or handing its square over to a
// coarser card) the card keeps that share of its pixels, spread evenly over
// each 4 x 4 block, and what lies behind shows through the rest: the
// picture's cover holds at every level. Each card shifts the pattern by its
// own turn, so two cards over one another leave different pixels: a card
// over another of the same cover still covers pixels of its own.
float screenDoor() {
    const float order[16] = float[](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                    3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    ivec2 at = (ivec2(gl_FragCoord.xy) + ivec2(billboard.turn * 7.0 + 8.0)) & 3;
    return (order[at.y * 4 + at.x] + 0.5) / 16.0;
}

// True for a pixel the card leaves to what lies behind it.
bool leftOut(float alpha) { return cutOuts ? alpha * billboard.opacity < screenDoor() : alpha < 0.05; }
