#version 450
// Coastline: for a dry cell, how many of its eight neighbours hold the sea
// (more than WET_DEPTH of water over land below the sea level); 0 for every
// other cell. The count is taken afresh from the water each pass, so a shore
// that moves leaves no old coast behind; the previous count is bound as
// every pass of this kind binds its own layer, and not needed.
#include "operations/fragment_pass.glsl"
#include "generated/layer_layout.glsl"

uniform sampler2DRect data1; // coastline row 0: the previous count
uniform sampler2DRect data2; // water row 0: land, water heights
uniform ivec2 data2_size;

layout(location = 0) out vec4 count;

const float WET_DEPTH = 0.01;

bool isSea(vec4 heights) { return heights[WATER_DEPTH] > WET_DEPTH && heights[WATER_LAND_HEIGHT] < 0.0; }

void main() {
    ivec2 cell = outputCell();
    vec4 heights = texelFetch(data2, cell);
    float sea = 0.0;
    if (heights[WATER_DEPTH] <= WET_DEPTH) {
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) {
                ivec2 other = cell + ivec2(x, y);
                if ((x != 0 || y != 0) && insideGrid(other, data2_size) && isSea(texelFetch(data2, other)))
                    sea += 1.0;
            }
    }
    count = vec4(sea, 0.0, 0.0, 0.0);
}
