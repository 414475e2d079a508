// How far-off tree cards are thinned, level by level: the cards, and the
// land's far canopy that takes over from them, read the same levels.
// Thinned cards keep their colour: cut-outs drawn nearest first show the
// crowns before them whatever their number, as every tree drawn as placed
// does, so a wider card for a square of trees reads as the trees it stands
// for.
uniform float thinFrom;  // world units; 0 or less draws every plant
uniform float thinBand;
uniform int thinLevels;  // the coarsest level, at most 7 (squares of a whole chunk)

// The level of thinning at a distance, in whole levels and the share of the
// hand-over to the next.
vec2 thinningAt(float distance) {
    if (thinFrom <= 0.0)
        return vec2(0.0);
    float u = distance < thinFrom ? distance / thinFrom : 1.0 + log2(distance / thinFrom);
    u = min(u, float(thinLevels));
    float level = floor(u);
    float handOver = level < float(thinLevels) ? smoothstep(1.0 - thinBand, 1.0, u - level) : 0.0;
    return vec2(level, handOver);
}
