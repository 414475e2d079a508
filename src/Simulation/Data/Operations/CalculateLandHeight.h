#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Data::Operations {

// The land-height layer the terrain meshes draw from: heights and normals
// from row 0 of the water layer, one grid point more than the reduced water
// grid in each direction.
class CalculateLandHeight : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/calculate_land_height.glsl";

    // Tuning of the height reduction; nothing changes them, so every pass
    // sends 0.0 (overriding what the shader declares).
    struct Tuning {
        float catmullAlpha = 0.0f;
        float catmullTension = 0.0f;
        float randomHeight = 0.0f;
        float randomDivisor = 0.0f;
    };
    static const Tuning& tuning();

    // The water layer's resolution code over the land height's; below 1 the
    // pair cannot be made and construction throws, naming both codes.
    static int ratioOf(int waterResolution, int landHeightResolution);

    // The layers must outlive the operation.
    CalculateLandHeight(Layers::Layer& landHeight, Layers::Layer& water);

    void setUniforms() override;
};

} // namespace Simulation::Data::Operations
