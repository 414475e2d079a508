#version 450
// The temperature dial: a ring open at the bottom, filled clockwise from its
// left end up to the share "value" (0 to 1), coloured from cold blue to hot
// red; the rest of the ring is drawn dim.
uniform float value;
uniform float innerRadius = 0.35;
uniform vec4 coldColour = vec4(0.2, 0.45, 1.0, 1.0);
uniform vec4 hotColour = vec4(1.0, 0.25, 0.1, 1.0);
uniform vec4 emptyColour = vec4(0.2, 0.2, 0.2, 0.6);

in vec2 texCoord;
out vec4 fragColour;

const float PI = 3.14159265;
// The ring spans 270 degrees, its gap centred at the bottom.
const float SPAN = 1.5 * PI;

void main() {
    vec2 p = texCoord * 2.0 - 1.0;
    float radius = length(p);
    if (radius > 1.0 || radius < innerRadius)
        discard;
    // 0 at the ring's lower-left end, 1 at its lower-right end.
    float angle = atan(-p.x, -p.y);
    if (angle < 0.0)
        angle += 2.0 * PI;
    float along = (angle - 0.25 * PI) / SPAN;
    if (along < 0.0 || along > 1.0)
        discard;
    float filled = clamp(value, 0.0, 1.0);
    fragColour = along <= filled ? mix(coldColour, hotColour, along) : emptyColour;
}
