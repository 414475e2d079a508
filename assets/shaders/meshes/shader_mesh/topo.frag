#version 450
// The "topographic" layer: contour lines over the surface, every fifth one
// heavier, and the coast where the height crosses zero.

in vec2 worldCell;
in vec2 localCell;
in float surfaceHeight;

uniform float contourSpacing = 10.0;

out vec4 fragColour;

// Flat ground (a calm sea above all) has no contour to draw.
float lineAt(float value, float spacing, float pixels) {
    if (fwidth(value) < 1e-3)
        return 0.0;
    float distanceToLine = abs(fract(value / spacing + 0.5) - 0.5) * spacing;
    return 1.0 - smoothstep(0.0, max(fwidth(value), 1e-4) * pixels, distanceToLine);
}

void main() {
    float minor = lineAt(surfaceHeight, contourSpacing, 1.0);
    float major = lineAt(surfaceHeight, contourSpacing * 5.0, 1.8);
    float coast = lineAt(surfaceHeight, 1e6, 2.5);
    float alpha = max(max(minor * 0.45, major * 0.8), coast);
    if (alpha <= 0.0)
        discard;
    vec3 colour = coast > max(minor, major) ? vec3(0.05, 0.2, 0.45) : vec3(0.25, 0.15, 0.05);
    fragColour = vec4(colour, alpha);
}
