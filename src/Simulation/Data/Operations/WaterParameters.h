#pragma once

#include "Platform/Kit/gl/GlslProg.h"

#include <string>
#include <variant>
#include <vector>

namespace Simulation::Data::Operations {

// The values the water passes send as uniforms: one program-wide record,
// start values below, changed only by the developer windows (most of them)
// and by the world (simulationSpeed). The shaders declare them in
// "operations/water/parameters.glsl"; the lava, offset and biome passes read
// some of the same values. No locking: the windows and the passes both run on
// the main thread.
class WaterParameters {
public:
    // One uniform: its name, the developer window's label (empty for the
    // constants and for what the world sets) and where its value lives.
    struct Entry {
        const char* uniform;
        const char* label;
        std::variant<float WaterParameters::*, bool WaterParameters::*> value;
    };

    // The uniforms in the order the passes send them.
    static const std::vector<Entry>& table();

    // Every entry of the table, in order, from its current value.
    void setUniforms(const Kit::gl::GlslProg& program) const;

    // Constants.
    float thermalErosionCutoff = 8.0f;
    float timestep = 0.2f;
    float slopeOffset = 0.01f;

    float thermalErosionSpeed = 0.1f;
    float sedimentCapacity = 100.0f;
    float depositAmount = 0.0045f;
    float erosionAmount = 0.0045f;
    float waterErosionMultiplier = 1.0f;
    float waterDepositMultiplier = 0.1f;
    // The world's yearsPerCycle / 100, stored by the world after every step.
    float simulationSpeed = 1.0f;
    float flowPercent = 0.95f;
    float riverThreshold = 0.02f;
    float waterLowerLimit = 2.0f;
    float oneDirectionBias = 1.0f;
    float oceanDepositMultiplier = 20.0f;
    float evaporation = 0.5f;
    float waveErosion = 0.000006f;
    float floodHeightMultiplier = 20.0f;
    float floodDepositionMultiplier = 0.2f;
    float floodDepositAmount = 0.002f;
    float floodIdealSlope = 0.4f;
    float floodSlopeExponent = 1.4f;
    float floodSlopeDepositLimit = 4.0f;
    bool displayFlood = false;
    float dirtErosionSlopeModifier = 16.0f;
    float nonRiverErosionMultiplier = 3.0f;
    float oceanDisconnectedFloodDepositRatio = 0.25f;
    float rainfallNormalisedToSimConversion = 0.000066f;
    float groundwaterDiffuseRate = 0.003f;
    float groundwaterWaterSoakRate = 0.1f;
    float groundwaterWaterSoakRemoved = 0.0002f;
    float groundwaterWaterSoakLimit = 0.2f;
    float groundwaterDryRate = 3.7662676e-4f;
};

// The program-wide values.
WaterParameters& waterParameters();

// What every water pass sends after the base uniforms, in this order: the
// table above, "WRITE_DEBUG" (the developer debug method is WATER) and the
// five values of each rock type, dirt, sandstone, igneous, slate.
void setWaterPassUniforms(const Kit::gl::GlslProg& program);

} // namespace Simulation::Data::Operations
