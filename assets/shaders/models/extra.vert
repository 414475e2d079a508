#version 450
// A single freely placed model; the model matrix already holds its place
// relative to the camera's global offset.
in vec3 kitPosition;
in vec3 kitNormal;
in vec2 kitTexCoord0;

uniform mat4 kitModelViewProjection;
uniform mat4 kitModelMatrix;

out vec3 vNormal;
out vec2 vTexCoord;

void main() {
    gl_Position = kitModelViewProjection * vec4(kitPosition, 1.0);
    // The scale is uniform, so the model matrix turns normals as it turns the model.
    vNormal = mat3(kitModelMatrix) * kitNormal;
    vTexCoord = kitTexCoord0;
}
