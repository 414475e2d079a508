#pragma once

#include "Platform/Kit/gl/GlslProg.h"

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

} // namespace Simulation::Data::Layers
