/*
 * Keeps the one table of erosion values, finds entries in it by rock code and sends them to shader
 * programs. The constructor builds each rock's uniform names once, and setUniforms pairs them with
 * the current values by position. Codes and table positions differ, so lookups by code must go
 * through rockTypeIndex.
 */
#include "Simulation/Data/Layers/RockType.h"

#include "Util/Assert.h"

#include <fmt/format.h>

#include <cmath>

namespace Simulation::Data::Layers {

RockType::RockType(std::string name, float regularErosionSpeed, float thermalErosionCutoff, float rockErosionSpeed,
                   float rockErosionCutoff, float chemicalErosionSpeed)
    : name(std::move(name)), regularErosionSpeed(regularErosionSpeed), thermalErosionCutoff(thermalErosionCutoff),
      rockErosionSpeed(rockErosionSpeed), rockErosionCutoff(rockErosionCutoff),
      chemicalErosionSpeed(chemicalErosionSpeed) {
    // The order must match the values array in setUniforms. The member name is read through this,
    // because the parameter of the same name has been moved from.
    for (const char* suffix : {"REGULAR_EROSION_SPEED", "THERMAL_EROSION_CUTOFF", "ROCK_EROSION_SPEED",
                               "ROCK_EROSION_CUTOFF", "CHEMICAL_EROSION_SPEED"})
        uniformNames.push_back(fmt::format("{}_{}", this->name, suffix));
}

void RockType::setUniforms(const Kit::gl::GlslProg& program) const {
    DH_REQUIRE(uniformNames.size() == 5, "wrong number of uniform names");
    const float values[] = {regularErosionSpeed, thermalErosionCutoff, rockErosionSpeed, rockErosionCutoff,
                            chemicalErosionSpeed};
    for (std::size_t i = 0; i < uniformNames.size(); ++i)
        program.uniform(uniformNames[i], values[i]);
}

std::array<RockType, 4>& rockTypes() {
    static std::array<RockType, 4> types{
        RockType("DIRT", 1.0f, 8.0f, 0.0f, 0.0f, 0.0f),
        RockType("SANDSTONE", 0.12f, 99999.0f, 0.0002f, 64.0f, 2.0f),
        RockType("IGNEOUS", 0.18f, 99999.0f, 0.0005f, 14.0f, 3.5f),
        RockType("SLATE", 0.5f, 16.0f, 0.0f, 99999.0f, 0.0f),
    };
    return types;
}

// Code 1.4 rounds to 1, igneous, at index 2; 1.5 rounds up to 2, sandstone, at index 1. NaN fails
// the comparison and falls to code 0, dirt.
int rockTypeIndex(float code) {
    const float nearest = std::floor(code + 0.5f);
    // Compared as floats, so a code far out of range (or none at all) cannot
    // overflow the conversion.
    const int clamped = !(nearest > 0.0f) ? 0 : nearest >= 3.0f ? 3 : int(nearest);
    return rockTypeIndexOfCode[std::size_t(clamped)];
}

// Returns the shared entry itself, so a change made through it reaches every later setUniforms
// call on that rock.
RockType& rockTypeForCode(float code) { return rockTypes()[std::size_t(rockTypeIndex(code))]; }

namespace {
// Made before main, as the developer tools expect them to be there already.
[[maybe_unused]] const auto& builtEarly = rockTypes();
} // namespace

} // namespace Simulation::Data::Layers
