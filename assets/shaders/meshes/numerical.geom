#version 450
// Writes a point's value as a row of screen-facing glyphs centred on it:
// a sign, up to six whole digits and, for small values, one or two decimals.
// The font texture holds "0123456789.-" in twelve equal cells in one row.

layout(points) in;
layout(triangle_strip, max_vertices = 40) out;

in float value[];
out vec2 glyphCoord;

// Digits keep one size on screen however far away their point is.
uniform vec2 glyphPixels = vec2(9.0, 15.0);
// Glyphs stand closer than their cells, whose edges are empty.
const float advance = 0.78;
uniform vec2 viewportSize;

const int glyphCount = 12;
const int pointGlyph = 10;
const int minusGlyph = 11;

void emitGlyph(vec4 centre, vec2 glyphSize, float x, int glyph) {
    float u0 = float(glyph) / float(glyphCount), u1 = float(glyph + 1) / float(glyphCount);
    vec2 halfSize = glyphSize * 0.5;
    vec2 corners[4] = vec2[4](vec2(-1, -1), vec2(1, -1), vec2(-1, 1), vec2(1, 1));
    for (int i = 0; i < 4; ++i) {
        vec2 offset = vec2(x, 0.0) + corners[i] * halfSize;
        gl_Position = centre + vec4(offset * centre.w, 0.0, 0.0);
        // Images load with their top row at t = 1.
        glyphCoord = vec2(corners[i].x < 0.0 ? u0 : u1, corners[i].y < 0.0 ? 0.0 : 1.0);
        EmitVertex();
    }
    EndPrimitive();
}

void main() {
    vec4 centre = gl_in[0].gl_Position;
    if (centre.w <= 0.0)
        return;
    float v = value[0];
    int glyphs[10];
    int count = 0;
    if (isnan(v) || isinf(v)) {
        glyphs[count++] = minusGlyph;
    } else {
        if (v < 0.0)
            glyphs[count++] = minusGlyph;
        float magnitude = min(abs(v), 999999.0);
        int decimals = magnitude < 10.0 ? 2 : (magnitude < 1000.0 ? 1 : 0);
        int scale = decimals == 2 ? 100 : (decimals == 1 ? 10 : 1);
        int scaled = int(round(magnitude * float(scale)));
        int whole = scaled / scale, fraction = scaled % scale;
        int digits[6];
        int digitCount = 0;
        do {
            digits[digitCount++] = whole % 10;
            whole /= 10;
        } while (whole > 0 && digitCount < 6);
        for (int i = digitCount - 1; i >= 0; --i)
            glyphs[count++] = digits[i];
        if (decimals > 0) {
            glyphs[count++] = pointGlyph;
            if (decimals == 2)
                glyphs[count++] = fraction / 10;
            glyphs[count++] = fraction % 10;
        }
    }
    vec2 glyphSize = 2.0 * glyphPixels / max(viewportSize, vec2(1.0));
    float step = glyphSize.x * advance;
    float start = -0.5 * float(count - 1) * step;
    for (int i = 0; i < count; ++i)
        emitGlyph(centre, glyphSize, start + float(i) * step, glyphs[i]);
}
