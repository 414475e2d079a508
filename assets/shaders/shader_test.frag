#version 450
// The check's colour: an 8-bit target holds it exactly.
layout(location = 0) out vec4 colour;

void main() { colour = vec4(29.0, 111.0, 51.0, 255.0) / 255.0; }
