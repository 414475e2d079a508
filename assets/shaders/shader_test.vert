#version 450
// The start-up check of render programs: one point, placed by the camera.
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;

void main() { gl_Position = kitModelViewProjection * kitPosition; }
