#version 450
// Every fragment pass draws one rectangle over its whole target, with texture
// coordinates in texels for rectangle textures.
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
in vec2 kitTexCoord0;
out vec2 texCoord;

void main() {
    texCoord = kitTexCoord0;
    gl_Position = kitModelViewProjection * kitPosition;
}
