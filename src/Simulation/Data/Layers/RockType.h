#pragma once

#include "Platform/Kit/gl/GlslProg.h"
#include "Simulation/Data/Layers/Layout.h"

#include <array>
#include <string>
#include <vector>

namespace Simulation::Data::Layers {

// How one kind of rock erodes: five values that the erosion passes receive
// as uniforms named after the rock ("SANDSTONE_ROCK_EROSION_CUTOFF").
class RockType {
public:
    RockType(std::string name, float regularErosionSpeed, float thermalErosionCutoff, float rockErosionSpeed,
             float rockErosionCutoff, float chemicalErosionSpeed);

    void setUniforms(const Kit::gl::GlslProg& program) const;

    std::string name;
    float regularErosionSpeed;
    float thermalErosionCutoff;
    float rockErosionSpeed;
    float rockErosionCutoff;
    float chemicalErosionSpeed;
    std::vector<std::string> uniformNames;
};

// The four rock types in their fixed order: dirt, sandstone, igneous, slate.
// The values may be changed at run time (the developer erosion settings edit
// them in place); every pass sends the values current at its dispatch.
std::array<RockType, 4>& rockTypes();

// Where each rock code of the layers ("rockType", the packed rock layers, the
// edit materials, the exports) finds its type in rockTypes(): code 0 dirt,
// 1 igneous, 2 sandstone, 3 slate. The shaders receive the same table
// through the generated layer layout (operations/rock_types.glsl reads it).
inline constexpr std::array<int, 4> rockTypeIndexOfCode = Layout::Rock::typeIndexOfCode;
// The index for a code as a layer holds it (a float): codes between two round
// to the nearer, codes beyond the table to its end.
int rockTypeIndex(float code);
RockType& rockTypeForCode(float code);

} // namespace Simulation::Data::Layers
