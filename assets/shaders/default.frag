#version 450
// A textured rectangle of the frame passes and tools, as the texture holds
// it; transparent where the texture is.
in vec2 texCoord;
out vec4 fragColour;

uniform sampler2D mainTexture;

void main() { fragColour = texture(mainTexture, texCoord); }
