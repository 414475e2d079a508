// Shadow maps hold how far a cell lies below the sun's horizon, in world
// units divided by this and clamped to 1; the land shader reads them back
// with the same scale.
const float SHADOW_DEPTH_SCALE = 64.0;
