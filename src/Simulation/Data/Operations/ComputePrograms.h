#pragma once

#include "Platform/Kit/gl/GlslProg.h"

#include <functional>
#include <string>

namespace Simulation::Data::Operations {

// Where the passes get their compute programs, by file name under the asset
// folder's "shaders" (for example "operations/water/flow_step1.glsl").
// The shader manager takes this over by installing its own loader; until
// then the files are read and compiled as they stand, once each.
using ComputeProgramLoader = std::function<Kit::gl::GlslProgRef(const std::string& fileName)>;

void setComputeProgramLoader(ComputeProgramLoader loader);
// The program of a file through the installed loader; compile errors and
// missing files reach the caller as Exception.
Kit::gl::GlslProgRef getComputeProgram(const std::string& fileName);

} // namespace Simulation::Data::Operations
