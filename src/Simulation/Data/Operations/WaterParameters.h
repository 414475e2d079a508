#pragma once

#include "Platform/Kit/gl/GlslProg.h"

namespace Simulation::Data::Operations {

// What every water pass sends after the base uniforms, in this order: the
// water uniforms of the simulation parameters, "WRITE_DEBUG" (the developer
// debug method is WATER) and the five values of each rock type, dirt,
// sandstone, igneous, slate.
void setWaterPassUniforms(const Kit::gl::GlslProg& program);

} // namespace Simulation::Data::Operations
