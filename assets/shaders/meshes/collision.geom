#version 450
// Gives each triangle of a block its own flat normal, and drops triangles
// that reach a cell outside every block (the layer's far-away background
// position) or that the collision has torn wide apart.

layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

in vec3 cellPosition[];
out vec3 faceNormal;
out float height;

const float backgroundPosition = 99.0;
const float tornLength = 4.0;

void main() {
    vec3 a = cellPosition[0], b = cellPosition[1], c = cellPosition[2];
    for (int i = 0; i < 3; ++i)
        if (any(greaterThanEqual(cellPosition[i], vec3(backgroundPosition))))
            return;
    if (max(distance(a, b), max(distance(b, c), distance(c, a))) > tornLength)
        return;
    vec3 n = cross(c - a, b - a);
    n = length(n) > 0.0 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    if (n.y < 0.0)
        n = -n;
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        faceNormal = n;
        height = cellPosition[i].y;
        EmitVertex();
    }
    EndPrimitive();
}
