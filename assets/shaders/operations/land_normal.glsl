// The land's normal at a grid point from its neighbours' heights (one-sided
// at the grid's edges). The including shader defines heightAt(ivec2),
// spacing() and the landHeight_size of the grid it works on.
vec3 landNormalAt(ivec2 point) {
    ivec2 last = landHeight_size - 1;
    ivec2 left = max(point - ivec2(1, 0), ivec2(0)), right = min(point + ivec2(1, 0), last);
    ivec2 down = max(point - ivec2(0, 1), ivec2(0)), up = min(point + ivec2(0, 1), last);
    float spanX = float(right.x - left.x) * spacing();
    float spanZ = float(up.y - down.y) * spacing();
    vec2 slope = vec2(spanX > 0.0 ? (heightAt(right) - heightAt(left)) / spanX : 0.0,
                      spanZ > 0.0 ? (heightAt(up) - heightAt(down)) / spanZ : 0.0);
    return normalize(vec3(-slope.x, 1.0, -slope.y));
}
