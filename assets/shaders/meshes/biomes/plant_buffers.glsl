// The biomes manager's plant records (binding 0).

#include "operations/plants/plant_record.glsl"

layout(std430, binding = 0) readonly buffer PlantBuffer {
    Plant plants[];
};
