#version 450
// The normal atlas: input1 the surface normals, input2 the outline normals,
// both as colours. RGB is their even blend, so leaves keep some detail while
// the plant as a whole still shades as a rounded body. Alpha is coverage.
in vec2 texCoord;
out vec4 fragColour;

uniform sampler2D input1;
uniform sampler2D input2;
uniform sampler2D input3;
uniform sampler2D input4;

void main() {
    vec4 surface = texture(input1, texCoord);
    if (surface.a == 0.0) {
        fragColour = vec4(0.0);
        return;
    }
    vec3 normal = normalize((surface.rgb - 0.5) + (texture(input2, texCoord).rgb - 0.5));
    fragColour = vec4(normal * 0.5 + 0.5, 1.0);
}
