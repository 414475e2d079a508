#version 450
// The collision sandbox's box of water, face by face.

uniform mat4 kitModelViewProjection;

in vec4 kitPosition;
in vec2 kitTexCoord0;

out vec2 faceCoord;
out float depth;

void main() {
    faceCoord = kitTexCoord0;
    depth = clamp(0.05 - kitPosition.y, 0.0, 2.0);
    gl_Position = kitModelViewProjection * kitPosition;
}
