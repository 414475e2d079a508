// What the rainfall passes share. The rainfall layer holds eight attributes
// (rainfall patterns), normalised 0 to 1: attributes 0 to 3 in row 0 and 4 to
// 7 in row 1; row 2 holds the rainfall in force ("totalRainfall", written by
// the copy pass) and the year's mean under the schedule: the mean over the
// eight eighths of the attribute each maps to, which the edit and set passes
// keep current (a stroke of magnitude 0 only re-maps it).

layout(local_size_x = 8, local_size_y = 8) in;

uniform ivec2 DATA_OFFSET;
uniform ivec2 rainfall_size;
uniform ivec2 rainfall_offset;

ivec2 currentCell() { return ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET; }

bool inside(ivec2 cell) { return all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, rainfall_size)); }

float attributeOf(vec4 low, vec4 high, int index) {
    return index < 4 ? low[index & 3] : high[index & 3];
}

float yearlyMean(vec4 low, vec4 high, int mappings[8]) {
    float sum = 0.0;
    for (int i = 0; i < 8; ++i)
        sum += attributeOf(low, high, clamp(mappings[i], 0, 7));
    return sum / 8.0;
}
