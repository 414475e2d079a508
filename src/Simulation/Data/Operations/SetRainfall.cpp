/*
 * Builds rainfall option records and sends them to the compute pass that rewrites the rainfall
 * layer. A record comes from defaultOptions, which fills it from a preset table and random draws,
 * or from copyOptions, which changes a single attribute. The constructor stores a copy of it, and
 * setUniforms later splits it into one array per field. The year's mappings take another way: the
 * pass reads them from the configuration.
 */
#include "Simulation/Data/Operations/SetRainfall.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Worlds/Config/Rainfall.h"
#include "Util/Assert.h"
#include "Util/Random.h"

namespace Simulation::Data::Operations {

namespace {

// Attributes 0 to 2 of a preset, then what every later attribute gets; the
// amount of RANDOM's first attribute is drawn, the offsets are drawn for all.
struct Preset {
    std::array<SetRainfall::Attribute, 3> first;
    SetRainfall::Attribute rest;
    std::array<std::int32_t, 8> mappings;
    bool advanced;
};

constexpr SetRainfall::Attribute level(float amount, float variance) {
    return {SetRainfall::Level, amount, variance, 0, 0};
}

constexpr SetRainfall::Attribute none = level(0.0f, 0.0f);
constexpr SetRainfall::Attribute linear{SetRainfall::Linear, 0.0f, 0.0f, 0, 0};

const Preset& presetOf(int kind) {
    // Indexed by PresetKind, so the rows must stay in the enum's order. MONSOON's mappings put
    // attribute 0 (0.6) in the first quarter of the year, attribute 1 (0.25) in the second and
    // attribute 2 (0.05) in the whole second half; the other presets use attribute 0 all year.
    static const std::array<Preset, 6> presets{{
        {{level(0.0f, 1.0f), none, none}, none, {}, false},                                          // RANDOM
        {{level(0.35f, 0.5f), none, none}, none, {}, false},                                         // BALANCED
        {{level(0.6f, 0.75f), level(0.25f, 0.8f), level(0.05f, 1.0f)}, none, {0, 0, 1, 1, 2, 2, 2, 2}, true}, // MONSOON
        {{level(0.06f, 1.0f), none, none}, none, {}, false},                                         // ARID
        {{none, none, none}, none, {}, false},                                                       // NONE
        {{linear, linear, linear}, linear, {}, false},                                               // LINEAR
    }};
    const bool known = kind >= 0 && kind < int(presets.size());
    return presets[known ? kind : SetRainfall::BALANCED];
}

} // namespace

SetRainfall::Options SetRainfall::defaultOptions(int kind) {
    const Preset& preset = presetOf(kind);
    Options options;
    for (int i = 0; i < attributeCount; ++i)
        options.attributes[i] = i < 3 ? preset.first[i] : preset.rest;
    if (kind == RANDOM)
        options.attributes[0].amount = Util::randomUnitFloat();
    // The mask keeps the low ten bits, so 5000 becomes 904. Offsets are drawn for every attribute
    // whatever its mode, so each kind advances the shared generator by eight draws here; changing
    // their number or order changes what a given seed produces.
    for (auto& attribute : options.attributes)
        attribute.randomOffset = std::int32_t(Util::randomEngine()() & 1023u);
    options.attributeMappings = preset.mappings;
    options.rainfallAdvancedMode = preset.advanced;
    return options;
}

SetRainfall::Options SetRainfall::copyOptions(int source, int target) {
    Options options;
    const bool inRange = source >= 0 && source < attributeCount && target >= 0 && target < attributeCount;
    DH_ASSERT(inRange, "attribute out of range");
    if (!inRange)
        return options;
    // The other attributes stay at their default mode, Keep. For source 2 and target 5, only
    // attribute 5 is set, to Copy with copyFrom 2.
    options.attributes[target].mode = Copy;
    options.attributes[target].copyFrom = source;
    return options;
}

SetRainfall::SetRainfall(const Options& options, Layers::Layer& rainfall,
                         const Worlds::Config::Rainfall& configuration)
    : ComputeOperation({LayerBinding(rainfall, {{0, Access::ReadWrite},
                                                 {1, Access::ReadWrite},
                                                 {Layers::Layout::Rainfall::totalRainfall.row, Access::ReadWrite}})},
                       getComputeProgram(programName), workGroupsFor(rainfall.size)),
      options(options), resolution(rainfall.resolution), configuration(&configuration) {}

void SetRainfall::setUniforms() {
    ComputeOperation::setUniforms();
    std::array<std::int32_t, attributeCount> modes{}, offsets{}, copyFroms{};
    std::array<float, attributeCount> amounts{}, variances{};
    // Uniform arrays need contiguous values of one type, so the records are split up; index i
    // means the same attribute in each array.
    for (int i = 0; i < attributeCount; ++i) {
        const Attribute& attribute = options.attributes[i];
        modes[i] = attribute.mode;
        amounts[i] = attribute.amount;
        variances[i] = attribute.variance;
        offsets[i] = attribute.randomOffset;
        copyFroms[i] = attribute.copyFrom;
    }
    program->uniform("resolution", resolution);
    // These are the rainfall section's mappings, not those in options: a preset's own mappings
    // have no effect on this pass unless the section holds them too.
    program->uniform("attributeMappings", configuration->attributeMappings.data(), attributeCount);
    program->uniform("attributeModes", modes.data(), attributeCount);
    program->uniform("attributeAmounts", amounts.data(), attributeCount);
    program->uniform("attributeVariances", variances.data(), attributeCount);
    program->uniform("randomOffsets", offsets.data(), attributeCount);
    program->uniform("copyFroms", copyFroms.data(), attributeCount);
}

} // namespace Simulation::Data::Operations
