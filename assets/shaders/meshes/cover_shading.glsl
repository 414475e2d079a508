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
// beyond the last. Summed as one clamped ramp a step between points, each
// point named by its place, rather than searched for in a loop for the step
// the depth falls in: a software rasteriser shades fragments together and
// ran every step of that search for all of them, with the points read as a
// list, which cost the water about as much as one of its image reads.
float setPointRamp(vec2 from, vec2 to, float depth) {
    return (to.y - from.y) * clamp((depth - from.x) / max(to.x - from.x, 1e-6), 0.0, 1.0);
}

float setPointAmount(vec2 points[4], float depth) {
    return setPointRamp(vec2(0.0), points[0], depth) + setPointRamp(points[0], points[1], depth) +
           setPointRamp(points[1], points[2], depth) + setPointRamp(points[2], points[3], depth);
}
