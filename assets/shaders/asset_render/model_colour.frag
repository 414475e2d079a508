#version 450
// The colour views of a model. "mode": 0 the lit picture, 1 the surface colour
// that the game varies per plant, 2 white where the colour stays fixed (bark,
// anything not leaf-green), 7 the depth, 8 the baked ambient occlusion.
#include "models/instance_shading.glsl"

in vec3 vViewNormal;
in vec3 vViewPosition;

uniform int mode;
uniform sampler2DArray ambientOcclusionTexture;
uniform int ambientOcclusionLayer;
uniform bool ambientOcclusionEnabled;

float occlusion() {
    if (!ambientOcclusionEnabled)
        return 1.0;
    return texture(ambientOcclusionTexture, vec3(vAoTexCoord, float(ambientOcclusionLayer))).r;
}

bool isLeaf(vec3 colour) { return colour.g > colour.r && colour.g > colour.b; }

void main() {
    vec4 surface = texture(displayTexture, vTexCoord);
    // Cut-out leaves leave holes, not dark fringes, in the atlas.
    if (surface.a < 0.5)
        discard;
    if (mode == 1) {
        fragColour = vec4(surface.rgb, 1.0);
    } else if (mode == 2) {
        fragColour = vec4(vec3(isLeaf(surface.rgb) ? 0.0 : 1.0), 1.0);
    } else if (mode == 7) {
        fragColour = vec4(vec3(gl_FragCoord.z), 1.0);
    } else if (mode == 8) {
        fragColour = vec4(vec3(occlusion()), 1.0);
    } else {
        fragColour = vec4(finish(vec4(surface.rgb * occlusion(), 1.0)).rgb, 1.0);
    }
}
