// Drops the triangles of a layer drawn over the land (the mesh enables
// GL_CLIP_DISTANCE0) whose three corners read no cell with anything to show:
// such a triangle lies under the ground or is discarded wherever it is
// rasterised. A corner that read something keeps every triangle it belongs
// to but for a sliver beside its bare corners, far thinner than a pixel.
out float gl_ClipDistance[1];

void keepIfAnyCellShows(float cellsShowingRead) {
    gl_ClipDistance[0] = cellsShowingRead > 0.0 ? 1.0 : -1.0 / 65536.0;
}
