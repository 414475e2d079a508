#version 450
// Grows the check's point into a square 100 pixels across, so the geometry
// stage takes part and the centre pixel of the target is covered whatever
// the driver's point rules.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform vec2 halfSize = vec2(100.0 / 1024.0);

void main() {
    const vec4 centre = gl_in[0].gl_Position;
    for (int corner = 0; corner < 4; ++corner) {
        const vec2 offset = vec2(corner % 2 == 0 ? -1.0 : 1.0, corner < 2 ? -1.0 : 1.0) * halfSize * centre.w;
        gl_Position = centre + vec4(offset, 0.0, 0.0);
        EmitVertex();
    }
    EndPrimitive();
}
