#version 450
// Lava step 1 of 2: the flows out of every cell. Each flow keeps FLOW_PERCENT
// of its last value and grows with the drop of the lava surface beyond
// FLOW_CUTOFF, slowed as the lava cools; together they never take more than
// MAX_FLOW_PERCENT_PER_STEP of the lava above MIN_LAVA_REMAINING, and only
// reach that share where the drop is HEIGHT_DIFFERENTIAL_FOR_MAX_FLOW or more.
#include "operations/lava/common.glsl"

layout(binding = 4) uniform sampler2DRect heights; // water row 0


void main() {
    ivec2 cell = currentCell();
    if (!inside(cell))
        return;
    vec4 state = texelFetch(lava0, cell);
    vec4 flows = texelFetch(lava1, cell);
    vec4 display = texelFetch(lava2, cell);
    float depth = max(state[LAVA_HEIGHT], 0.0);
    float surface = texelFetch(heights, cell)[WATER_LAND_HEIGHT] + depth;
    float heat = clamp(display[LAVA_TEMPERATURE], 0.0, 1.0);

    vec4 next = vec4(0.0);
    float steepest = 0.0;
    for (int i = 0; i < 4; ++i) {
        ivec2 other = cell + NEIGHBOURS[i];
        if (!inside(other))
            continue;
        float drop = surface - (texelFetch(heights, other)[WATER_LAND_HEIGHT] + max(texelFetch(lava0, other)[LAVA_HEIGHT], 0.0));
        steepest = max(steepest, drop);
        float drive = max(drop - FLOW_CUTOFF, 0.0) * heat;
        next[i] = max(FLOW_PERCENT * flows[i] + TIMESTEP * drive, 0.0);
    }
    float available = max(depth - MIN_LAVA_REMAINING, 0.0) * MAX_FLOW_PERCENT_PER_STEP *
                      clamp(steepest / HEIGHT_DIFFERENTIAL_FOR_MAX_FLOW, 0.0, 1.0);
    float total = next.x + next.y + next.z + next.w;
    if (total > available)
        next *= total > 0.0 ? available / total : 0.0;

    imageStore(lava0Out, cell, state);
    imageStore(lava1Out, cell, next);
    imageStore(lava2Out, cell, display);
    imageStore(lava3Out, cell, texelFetch(lava3, cell));
}
