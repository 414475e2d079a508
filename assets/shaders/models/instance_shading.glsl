// What both instanced fragment programs share: the scene's lighting (set
// through the lighting's uniforms), the emissive layer and the highlight.
in vec3 vNormal;
in vec2 vTexCoord;
in vec2 vAoTexCoord;
in vec3 vPosition;
flat in float vHighlight;
flat in ivec2 vDrawCoordinates;
flat in vec3 vInstanceWorld;
flat in vec4 vCustomAttributes;

uniform sampler2D displayTexture;
uniform sampler2D emissiveTexture;
uniform vec3 lightDirection;
uniform vec3 diffuseColour;
uniform vec3 ambientColour;
uniform float diffuseAmount;
uniform float ambientAmount;
uniform bool diffuseLightingEnabled;
uniform float secondsElapsed;

out vec4 fragColour;

const float HIGHLIGHT_BRIGHTENING = 0.35;

vec3 lit(vec3 colour) {
    vec3 light = ambientAmount * ambientColour;
    if (diffuseLightingEnabled) {
        vec3 normal = normalize(gl_FrontFacing ? vNormal : -vNormal);
        light += diffuseAmount * diffuseColour * max(dot(normal, -normalize(lightDirection)), 0.0);
    }
    return colour * light;
}

// The lit colour with the emissive layer added and the highlight on top.
vec4 finish(vec4 surface) {
    vec3 colour = lit(surface.rgb) + texture(emissiveTexture, vTexCoord).rgb;
    colour = mix(colour, vec3(1.0), HIGHLIGHT_BRIGHTENING * vHighlight);
    return vec4(colour, surface.a);
}
