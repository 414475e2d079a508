#pragma once

namespace Simulation::Data {

// The tunables of the ice, lava and rock-depth passes: program-wide values
// with fixed start values, read by the passes at every dispatch and changed
// only by the developer windows (under the labels given). Not saved. Main
// thread only, like the passes and the windows.
struct SimulationParameters {
    // Ice ("Ice" section of the developer erosion settings).
    float iceFlowRate = 0.1f;                   // "Flow Rate"
    float iceAccumulationRate = 2.0f;           // "Accumulation Rate"
    float iceAblationRate = 0.2f;               // "Ablation Rate"
    float iceErosion = 0.005f;                  // "Erosion"
    float iceDisplaySlopeRatio = 0.25f;         // "Display Slope Ratio"
    float iceSedimentLimit = 30.0f;             // "Sediment Limit"
    float iceLavaMeltRate = 0.1f;               // "Lava Melt Rate"
    float iceTemperatureSlopeMultiplier = 0.75f; // "Altitude Temperature Multiplier"

    // Lava ("Lava" section). Its flow percent is its own, not the water's.
    float lavaFlowPercent = 0.95f; // "Flow Percent"
    float lavaFlowCutoff = 2.0f;   // "Flow Cutoff"
    float lavaTimestep = 0.05f;    // "Timestep"
    float lavaWaterImpact = 2.0f;  // "Water Impact"

    // Rock ("Flow" section and the developer debug window).
    float rockErosionTicks = 2000.0f; // "Rock Erosion Ticks"
    int rockDepthDebugLayer = 70;     // "Rock Depth Debug Layer"
};

SimulationParameters& simulationParameters();

} // namespace Simulation::Data
