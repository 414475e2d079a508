// The depth set points the water and the map's walls read: the water's
// grid points as well as its fragments.

// Interpolates (depth, amount) points: from 0 at no depth up to the first
// point, straight between points, the last amount beyond the last.
float setPointAmount(vec2 points[4], float depth) {
    if (depth <= points[0].x)
        return points[0].y * clamp(depth / max(points[0].x, 1e-6), 0.0, 1.0);
    for (int i = 1; i < 4; ++i)
        if (depth <= points[i].x)
            return mix(points[i - 1].y, points[i].y, (depth - points[i - 1].x) / max(points[i].x - points[i - 1].x, 1e-6));
    return points[3].y;
}
