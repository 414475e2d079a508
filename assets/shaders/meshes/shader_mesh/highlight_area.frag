#version 450
// The "targets" layer: round areas the player is asked to reach, as a tinted
// disc with a bright rim. The layer sets the areas.

in vec2 worldCell;
in vec2 localCell;
in float surfaceHeight;

uniform int areaCount = 0;
uniform vec4 areas[8];                 // x, z (cells), radius (cells), unused
uniform vec4 areaColour = vec4(1.0, 0.85, 0.2, 0.35);

out vec4 fragColour;

void main() {
    float alpha = 0.0;
    for (int i = 0; i < min(areaCount, 8); ++i) {
        float distanceToEdge = distance(worldCell, areas[i].xy) - areas[i].z;
        float width = max(fwidth(distanceToEdge), 1e-4);
        float inside = 1.0 - smoothstep(-width, width, distanceToEdge);
        float rim = 1.0 - smoothstep(0.0, 2.0 * width, abs(distanceToEdge + width));
        alpha = max(alpha, max(inside * areaColour.a, rim));
    }
    if (alpha <= 0.0)
        discard;
    fragColour = vec4(areaColour.rgb, alpha);
}
