// The 136-byte instance record, one per instance (divisor 1). The integer
// fields arrive as float bits and are read back with floatBitsToInt.
in vec4 instanceMatrix1;
in vec4 instanceMatrix2;
in vec4 instanceMatrix3;
in vec4 instanceMatrix4;
in vec4 animationFrames1;
in vec4 animationFrames2;
in vec4 customAttributes;
in float highlight;
in vec2 drawCoordinates;
in vec3 worldOffset;

uniform mat4 kitModelViewProjection;

out vec3 vNormal;
out vec2 vTexCoord;
out vec2 vAoTexCoord;
// Relative to the camera's global offset, like the matrices.
out vec3 vPosition;
flat out float vHighlight;
flat out ivec2 vDrawCoordinates;
// Whole world units: the global offset plus the instance's own place.
flat out vec3 vInstanceWorld;
flat out vec4 vCustomAttributes;

mat4 instanceMatrix() { return mat4(instanceMatrix1, instanceMatrix2, instanceMatrix3, instanceMatrix4); }

// The outputs every instanced program hands on, from a vertex already in the instance's own space.
void emitInstance(vec4 position, vec3 normal, vec2 texCoord, vec2 aoTexCoord) {
    mat4 matrix = instanceMatrix();
    vec4 placed = matrix * position;
    gl_Position = kitModelViewProjection * placed;
    vPosition = placed.xyz;
    vNormal = normalize(mat3(matrix) * normal);
    vTexCoord = texCoord;
    vAoTexCoord = aoTexCoord;
    vHighlight = highlight;
    vDrawCoordinates = floatBitsToInt(drawCoordinates);
    vInstanceWorld = vec3(floatBitsToInt(worldOffset)) + instanceMatrix4.xyz;
    vCustomAttributes = customAttributes;
}
