#version 450
// The temperature dial, drawn on one quad; the fragment stage cuts out the arc.
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
in vec2 kitTexCoord0;
out vec2 texCoord;

void main() {
    texCoord = kitTexCoord0;
    gl_Position = kitModelViewProjection * kitPosition;
}
