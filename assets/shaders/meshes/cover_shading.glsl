// What the layers drawn over the land share of their shading: the sun and
// sky from the lighting's uniforms on a normal from the slope of the drawn
// triangles, and the depth set points the water and the map's walls read.

uniform vec3 lightDirection;  // the way sunlight travels
uniform vec3 diffuseColour;
uniform vec3 ambientColour;
uniform float diffuseAmount;
uniform float ambientAmount;
uniform vec3 eyePoint;

vec3 faceNormal(vec3 position) {
    vec3 n = normalize(cross(dFdy(position), dFdx(position)));
    return n.y < 0.0 ? -n : n;
}

vec3 sunAndSky(vec3 n) {
    vec3 toSun = normalize(-lightDirection);
    float sun = max(dot(n, toSun), 0.0) * smoothstep(-0.05, 0.1, toSun.y);
    float sky = 0.6 + 0.4 * n.y;
    return ambientColour * (0.3 + 0.3 * ambientAmount) * sky + diffuseColour * sun * (1.0 + diffuseAmount);
}

// Interpolates (depth, amount) points, taken in order of depth: from 0 at no
// depth up to the first point, straight between points, the last amount
// beyond the last. Summed as one clamped ramp a step between points rather
// than searched for the step the depth falls in: every fragment then runs
// the same few instructions, where a search that ends at different steps for
// the fragments shaded together costs a software rasteriser every step for
// all of them, and nearly as much as an image read.
float setPointAmount(vec2 points[4], float depth) {
    float amount = points[0].y * clamp(depth / max(points[0].x, 1e-6), 0.0, 1.0);
    for (int i = 1; i < 4; ++i)
        amount += (points[i].y - points[i - 1].y) *
                  clamp((depth - points[i - 1].x) / max(points[i].x - points[i - 1].x, 1e-6), 0.0, 1.0);
    return amount;
}
