#pragma once

#include "Platform/Kit/gl/GlslProg.h"

#include <variant>
#include <vector>

namespace Simulation::Data {

// The tunables of the simulation passes: one program-wide record with fixed
// start values, read by the passes at every dispatch and changed only by the
// developer windows (under the labels given) and, for simulationSpeed, by the
// world. Not saved. No locking: the windows and the passes both run on the
// main thread.
struct SimulationParameters {
    // One water uniform: its name, the developer window's label (empty for
    // the constants and for what the world sets) and where its value lives.
    struct WaterUniform {
        const char* uniform;
        const char* label;
        std::variant<float SimulationParameters::*, bool SimulationParameters::*> value;
    };

    // The water uniforms in the order the water passes send them; the shaders
    // declare them in "operations/water/parameters.glsl".
    static const std::vector<WaterUniform>& waterUniforms();
    // Every water uniform, in order, from its current value.
    void setWaterUniforms(const Kit::gl::GlslProg& program) const;

    // Water constants.
    float thermalErosionCutoff = 8.0f;
    float timestep = 0.2f;
    float slopeOffset = 0.01f;

    // Water ("Flow" and "Groundwater" sections; "River Threshold" and "Water
    // Lower Limit" in the developer debug window). The lava, ice and biome
    // passes read the rain amount and the river threshold from here too.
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
    float rainfallNormalisedToSimConversion = 0.000066f; // "Rain Amount"
    float groundwaterDiffuseRate = 0.003f;
    float groundwaterWaterSoakRate = 0.1f;
    float groundwaterWaterSoakRemoved = 0.0002f;
    float groundwaterWaterSoakLimit = 0.2f;
    float groundwaterDryRate = 3.7662676e-4f;

    // Ice ("Ice" section of the developer erosion settings).
    float iceFlowRate = 0.1f;                    // "Flow Rate"
    float iceAccumulationRate = 2.0f;            // "Accumulation Rate"
    float iceAblationRate = 0.2f;                // "Ablation Rate"
    float iceErosion = 0.005f;                   // "Erosion"
    float iceDisplaySlopeRatio = 0.25f;          // "Display Slope Ratio"
    float iceSedimentLimit = 30.0f;              // "Sediment Limit"
    float iceLavaMeltRate = 0.1f;                // "Lava Melt Rate"
    float iceTemperatureSlopeMultiplier = 0.75f; // "Altitude Temperature Multiplier"

    // Lava ("Lava" section). Its flow percent is its own, not the water's.
    float lavaFlowPercent = 0.95f; // "Flow Percent"
    float lavaFlowCutoff = 2.0f;   // "Flow Cutoff"
    float lavaTimestep = 0.05f;    // "Timestep"
    float lavaWaterImpact = 2.0f;  // "Water Impact"

    // Water offset (developer debug window): the farthest a grid point moves
    // towards a river, in cells, and the part of the way it moves per update.
    float waterOffsetSpacingCutoff = 0.4f; // "Water Offset Spacing Cutoff"
    float waterOffsetSpacingSpeed = 0.2f;  // "Water Offset Spacing Speed"

    // Rock ("Flow" section and the developer debug window).
    float rockErosionTicks = 2000.0f; // "Rock Erosion Ticks"
    int rockDepthDebugLayer = 70;     // "Rock Depth Debug Layer"
};

SimulationParameters& simulationParameters();

} // namespace Simulation::Data
