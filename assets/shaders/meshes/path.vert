#version 450
// A path ribbon; its vertices already stand relative to the render origin.
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
in vec4 kitColor;
out vec4 colour;

void main() {
    colour = kitColor;
    gl_Position = kitModelViewProjection * kitPosition;
}
