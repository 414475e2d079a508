#version 450
// A rectangle of the frame passes, with its texture coordinates.
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
in vec2 kitTexCoord0;
out vec2 texCoord;

void main() {
    texCoord = kitTexCoord0;
    gl_Position = kitModelViewProjection * kitPosition;
}
