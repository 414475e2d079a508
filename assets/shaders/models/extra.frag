#version 450
// The model's texture, tinted toward a colour by colourMix, under the scene's sun.
in vec3 vNormal;
in vec2 vTexCoord;

uniform sampler2D mainTexture;
uniform vec4 colour;
uniform float colourMix;
uniform vec3 lightDirection;
uniform vec3 diffuseColour;
uniform vec3 ambientColour;
uniform float diffuseAmount;
uniform float ambientAmount;
uniform bool diffuseLightingEnabled;

out vec4 fragColour;

void main() {
    vec4 surface = mix(texture(mainTexture, vTexCoord), colour, colourMix);
    vec3 light = ambientAmount * ambientColour;
    if (diffuseLightingEnabled) {
        // Thin parts such as wings and flags are seen from both sides.
        vec3 normal = normalize(gl_FrontFacing ? vNormal : -vNormal);
        light += diffuseAmount * diffuseColour * max(dot(normal, -normalize(lightDirection)), 0.0);
    }
    fragColour = vec4(surface.rgb * light, surface.a);
}
