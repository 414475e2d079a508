#version 450
// The composite of two game modes during a switch: a window-sized rectangle.
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
in vec2 kitTexCoord0;
out vec2 texCoord;

void main() {
    texCoord = kitTexCoord0;
    gl_Position = kitModelViewProjection * kitPosition;
}
