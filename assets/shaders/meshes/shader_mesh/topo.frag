#version 450
// The "topographic" layer: the surface height, for the topographic pass to
// draw its contours from. Red holds the height, green marks the layer's own
// pixels (the map's walls drawn beside it leave it clear).

in vec2 worldCell;
in vec2 localCell;
in float surfaceHeight;

out vec4 fragColour;

void main() {
    fragColour = vec4(surfaceHeight, 1.0, 0.0, 1.0);
}
