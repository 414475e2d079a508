// One plant as the biomes manager uploads it to its plant buffer
// (Simulation/Biomes/BufferEntries.h), byte for byte: its size and colours,
// then the atlas rectangle and outline of each of its 36 rendered views.

struct PlantView {
    vec2 coordinate;  // the first pixel's centre, atlas texture coordinates
    vec2 extent;      // from the first to the last pixel centre
    int layer;        // atlas layer
    int padding;
    vec2 vertices[6]; // two triangles hugging the drawing: x -1/2..1/2 across the foot, y 0..1 up
};

struct Plant {
    float height;
    float width;
    float trunkColour[3];
    float renderBillboards;
    float floatsOnWater;
    float maxWaterDepth;
    PlantView views[36];
};
