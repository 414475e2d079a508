// Whether a cell of the lava row 0 holds lava: the lava mesh raises its
// corners to the cells that do, and draws nothing over the others.
bool showsLava(vec4 lava) {
    return lava[LAVA_HEIGHT] > 0.0;
}
