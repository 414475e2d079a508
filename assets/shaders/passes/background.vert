#version 450
// The rectangle of the background pass. What shows where the scene draws
// nothing is one colour over the whole frame: worked out here, four times a
// frame, rather than for every pixel. The scene's average colour (unit 0,
// one pixel) is mixed towards the plain sky colour.
uniform mat4 kitModelViewProjection;
uniform sampler2D averageColour;
uniform float solidColourMix;
uniform vec4 solidColour;
in vec4 kitPosition;
in vec2 kitTexCoord0;
out vec2 texCoord;
flat out vec3 background;

void main() {
    vec3 average = texelFetch(averageColour, ivec2(0), 0).rgb;
    background = mix(average, solidColour.rgb, clamp(solidColourMix, 0.0, 1.0));
    texCoord = kitTexCoord0;
    gl_Position = kitModelViewProjection * kitPosition;
}
