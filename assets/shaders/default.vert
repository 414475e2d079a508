#version 450
// A rectangle drawn through the kit's matrices, its texture coordinates passed on.
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
in vec2 kitTexCoord0;
out vec2 texCoord;

void main() {
    texCoord = kitTexCoord0;
    gl_Position = kitModelViewProjection * kitPosition;
}
