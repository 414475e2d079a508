#version 450
// One grey per cell of the new map, the image resampled to the map's grid;
// the height-map generator turns it into land about the water level.
uniform sampler2D inputHeightmap;
uniform float waterLevel;
in vec2 texCoord;
out float grey;

void main() { grey = texture(inputHeightmap, texCoord).r; }
