#version 450
// A block face: earthy, lit from a fixed sun. Red carries the height alone
// (0.498 at rest, darker as the crust rises), because the world made from
// the sandbox reads its land back from the red of a top view.

in vec3 faceNormal;
in float height;

out vec4 fragColour;

const vec3 sun = normalize(vec3(0.4, 1.0, 0.3));

void main() {
    float shade = 0.35 + 0.65 * max(dot(normalize(faceNormal), sun), 0.0);
    fragColour = vec4(clamp(0.498 - height / 32.0, 0.0, 1.0), 0.52 * shade, 0.36 * shade, 1.0);
}
