/*
 * Ties shader uniform names to fields of the shared parameter record, so that one table gives both
 * the order of sending and the labels. The table stores member pointers, not values:
 * setWaterUniforms applies them to the record it is called on and so sends what the fields hold at
 * that moment.
 */
#include "Simulation/Data/SimulationParameters.h"

namespace Simulation::Data {

// The label may differ from the uniform's name, as with FLOOD_HEIGHT_MULTIPLIER, labelled "Flood
// Height Ratio". A new water tunable needs both a field and an entry here, or setWaterUniforms
// will not send it.
const std::vector<SimulationParameters::WaterUniform>& SimulationParameters::waterUniforms() {
    using P = SimulationParameters;
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<WaterUniform> entries{
        {"THERMAL_EROSION_CUTOFF", "", &P::thermalErosionCutoff},
        {"THERMAL_EROSION_SPEED", "Thermal Erosion", &P::thermalErosionSpeed},
        {"TIMESTEP", "", &P::timestep},
        {"SEDIMENT_CAPACITY", "Sediment Capacity", &P::sedimentCapacity},
        {"DEPOSIT_AMOUNT", "Deposit Amount", &P::depositAmount},
        {"EROSION_AMOUNT", "Erosion Amount", &P::erosionAmount},
        {"WATER_EROSION_MULTIPLIER", "Water Erosion Speed", &P::waterErosionMultiplier},
        {"WATER_DEPOSIT_MULTIPLIER", "Water Deposit Speed", &P::waterDepositMultiplier},
        {"SIMULATION_SPEED", "", &P::simulationSpeed},
        {"FLOW_PERCENT", "Flow Percent", &P::flowPercent},
        {"SLOPE_OFFSET", "", &P::slopeOffset},
        {"RIVER_THRESHOLD", "River Threshold", &P::riverThreshold},
        {"WATER_LOWER_LIMIT", "Water Lower Limit", &P::waterLowerLimit},
        {"ONE_DIRECTION_BIAS", "One Direction Bias", &P::oneDirectionBias},
        {"OCEAN_DEPOSIT_MULTIPLIER", "Ocean Deposit Multiplier", &P::oceanDepositMultiplier},
        {"EVAPORATION", "Evaporation Amount", &P::evaporation},
        {"WAVE_EROSION", "Sand Erosion", &P::waveErosion},
        {"FLOOD_HEIGHT_MULTIPLIER", "Flood Height Ratio", &P::floodHeightMultiplier},
        {"FLOOD_DEPOSITION_MULTIPLIER", "Flood Deposition Ratio", &P::floodDepositionMultiplier},
        {"FLOOD_DEPOSIT_AMOUNT", "Flood Deposit Amount", &P::floodDepositAmount},
        {"FLOOD_IDEAL_SLOPE", "Flood Ideal Slope", &P::floodIdealSlope},
        {"FLOOD_SLOPE_EXPONENT", "Flood Slope Exponent", &P::floodSlopeExponent},
        {"FLOOD_SLOPE_DEPOSIT_LIMIT", "Flood Slope Deposit Limit", &P::floodSlopeDepositLimit},
        {"DISPLAY_FLOOD", "Display Flood", &P::displayFlood},
        {"DIRT_EROSION_SLOPE_MODIFIER", "Dirt Slope Erosion Modifier", &P::dirtErosionSlopeModifier},
        {"NON_RIVER_EROSION_MULTIPLIER", "Non river erosion Multiplier", &P::nonRiverErosionMultiplier},
        {"OCEAN_DISCONNECTED_FLOOD_DEPOSIT_RATIO", "Ocean Disconnected Flood Deposit Ratio",
         &P::oceanDisconnectedFloodDepositRatio},
        {"RAINFALL_NORMALISED_TO_SIM_CONVERSION", "Rain Amount", &P::rainfallNormalisedToSimConversion},
        {"GROUNDWATER_DIFFUSE_RATE", "Groundwater Diffusal Rate", &P::groundwaterDiffuseRate},
        {"GROUNDWATER_WATER_SOAK_RATE", "Groundwater Water Soak Rate", &P::groundwaterWaterSoakRate},
        {"GROUNDWATER_WATER_SOAK_REMOVED", "Groundwater Water Soak Removal", &P::groundwaterWaterSoakRemoved},
        {"GROUNDWATER_WATER_SOAK_LIMIT", "Groundwater Water Soak Limit", &P::groundwaterWaterSoakLimit},
        {"GROUNDWATER_DRY_RATE", "Groundwater Dry Rate", &P::groundwaterDryRate},
    };
    return entries;
}

void SimulationParameters::setWaterUniforms(const Kit::gl::GlslProg& program) const {
    for (const WaterUniform& entry : waterUniforms()) {
        // The field's type picks the branch. For timestep, a float, get_if yields the member
        // pointer and the start value 0.2 is sent; for displayFlood, a bool, it yields null and
        // the other branch sends false. A third type in the variant would need its own branch, as
        // std::get throws on a mismatch.
        if (const auto* member = std::get_if<float SimulationParameters::*>(&entry.value))
            program.uniform(entry.uniform, this->*(*member));
        else
            program.uniform(entry.uniform, this->*std::get<bool SimulationParameters::*>(entry.value));
    }
}

// Hands out a mutable reference to the one record, so a write through it shows the next time
// uniforms are sent.
SimulationParameters& simulationParameters() {
    static SimulationParameters parameters;
    return parameters;
}

} // namespace Simulation::Data
