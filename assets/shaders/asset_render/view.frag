#version 450
// The shown atlas, in the draw colour; transparent where no view was drawn.
in vec2 texCoord;
out vec4 fragColour;

uniform sampler2D mainTexture;

void main() { fragColour = texture(mainTexture, texCoord); }
