#version 450
// Translucent sea, deeper blue down the sides and a lighter rim at the edges
// of each face.

in vec2 faceCoord;
in float depth;

out vec4 fragColour;

void main() {
    vec2 toEdge = min(faceCoord, 1.0 - faceCoord);
    float rim = 1.0 - smoothstep(0.0, 0.02, min(toEdge.x, toEdge.y));
    vec3 colour = mix(vec3(0.2, 0.5, 0.75), vec3(0.05, 0.2, 0.45), depth / 2.0);
    fragColour = vec4(mix(colour, vec3(0.7, 0.85, 0.95), rim * 0.5), 0.65);
}
