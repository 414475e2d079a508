// What the rainfall passes share. The rainfall layer holds eight attributes
// (rainfall patterns), normalised 0 to 1: attributes 0 to 3 in row 0 and 4 to
// 7 in row 1; row 2 holds the rainfall in force ("totalRainfall") and a
// channel no pass gives a meaning to.

layout(local_size_x = 8, local_size_y = 8) in;

uniform ivec2 DATA_OFFSET;
uniform ivec2 rainfall_size;
uniform ivec2 rainfall_offset;

ivec2 currentCell() { return ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET; }

bool inside(ivec2 cell) { return all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, rainfall_size)); }

float attributeOf(vec4 low, vec4 high, int index) {
    return index < 4 ? low[index & 3] : high[index & 3];
}
