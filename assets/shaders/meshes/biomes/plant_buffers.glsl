// The biomes manager's plant records (binding 0), byte for byte as it
// uploads them: a plant's size and colours, then the atlas rectangle and
// outline of each of its 36 rendered views.

struct PlantView {
    vec2 coordinate;   // first pixel centre, atlas texture coordinates
    vec2 extent;       // from the first to the last pixel centre
    int layer;         // atlas layer
    int unused;
    vec2 vertices[6];  // two triangles hugging the drawing, 0..1 of the rectangle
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

layout(std430, binding = 0) readonly buffer PlantBuffer {
    Plant plants[];
};
