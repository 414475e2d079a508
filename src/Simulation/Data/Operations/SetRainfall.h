#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

#include <array>
#include <cstdint>

namespace Simulation::Worlds::Config {
class Rainfall;
}

namespace Simulation::Data::Operations {

// Rewrites the eight rainfall attributes (patterns) of the rainfall layer
// from an options record: a preset of the rainfall panel, or a copy of one
// attribute onto another.
class SetRainfall : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/water/set_rainfall.glsl";
    static constexpr int attributeCount = 8;

    enum Mode : std::int32_t {
        Keep = 0,
        Copy = 1,   // the attribute copyFrom
        Level = 2,  // amount, spread by variance around it
        Linear = 3, // rising across the map
    };

    enum PresetKind : std::int32_t { RANDOM = 0, BALANCED, MONSOON, ARID, NONE, LINEAR };

    struct Attribute {
        std::int32_t mode = Keep;
        float amount = 0.0f;
        float variance = 0.0f;
        // 0 to 1023: where the attribute's noise pattern starts.
        std::int32_t randomOffset = 0;
        std::int32_t copyFrom = 0;
    };

    struct Options {
        std::array<Attribute, attributeCount> attributes{};
        // The attribute in force in each eighth of the year.
        std::array<std::int32_t, attributeCount> attributeMappings{};
        bool rainfallAdvancedMode = false;
    };

    // The preset of a kind; kinds outside the panel's give BALANCED. Draws
    // from the program's shared generator: RANDOM's amount first, then one
    // offset per attribute in order.
    static Options defaultOptions(int kind);
    // Attribute target becomes a copy of attribute source; the others are
    // kept. Attributes outside 0 to 7 are refused with a report, and the
    // record then keeps everything.
    static Options copyOptions(int source, int target);

    // The layer and the rainfall section must outlive the operation; the
    // section's mappings are read when the pass is dispatched.
    SetRainfall(const Options& options, Layers::Layer& rainfall, const Worlds::Config::Rainfall& configuration);

    void setUniforms() override;

    Options options;
    int resolution;
    const Worlds::Config::Rainfall* configuration;
};

} // namespace Simulation::Data::Operations
