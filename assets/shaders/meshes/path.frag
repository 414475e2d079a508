#version 450
// Alpha 0 marks the joins between road stretches: the blending leaves them out.
in vec4 colour;
out vec4 fragColour;

void main() {
    fragColour = colour;
}
