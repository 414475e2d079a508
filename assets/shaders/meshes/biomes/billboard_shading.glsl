// How a billboard's pixel is lit and coloured: the normal drawn into the
// normal atlas turned into the view's plane, the sun and the sky, a little
// darkness at the foot, the card's tint and shade (see plant_card.glsl) and
// the per-plant variation from the colour atlas, which the card's tint holds.
#include "meshes/biomes/plant_card.glsl"

uniform sampler2DArray coloursTexture;
uniform sampler2DArray normalsTexture;
uniform bool DEBUG_BILLBOARDS;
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
} billboard;

out vec4 fragColour;

// `normal` is in the world, turned out of the view it was drawn in.
vec4 shadeBillboard(vec4 colour, vec3 normal) {
    if (DEBUG_BILLBOARDS)
        return vec4(float(billboard.view % 6) / 5.0, float(billboard.view / 6) / 5.0, 1.0, 1.0);
    vec3 n = normalize(normal);
    vec3 rgb = colour.rgb * cardLight(max(dot(n, -normalize(lightDirection)), 0.0)) * billboard.tint;
    if (ambientOcclusionEnabled)
        rgb *= mix(1.0 - AMBIENT_OCCLUSION_AMOUNT, 1.0, smoothstep(0.0, 0.4, billboard.corner.y));
    if (DISPLAY_MODE == 1)
        rgb = n * 0.5 + 0.5;
    float alpha = colour.a * billboard.opacity;
    // The blend adds the source as given, so the colour is premultiplied.
    return vec4(rgb * alpha, alpha);
}

vec4 pictureAt(vec3 atlas) { return textureLod(coloursTexture, atlas, billboard.level); }

vec3 drawnNormalAt(vec3 atlas) {
    return textureLod(normalsTexture, atlas, billboard.level).rgb * 2.0 - 1.0;
}

// True for a pixel the card leaves to what lies behind it.
bool leftOut(float alpha) { return alpha < 0.05; }
