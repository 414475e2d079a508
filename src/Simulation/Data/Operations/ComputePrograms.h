#pragma once

#include "Platform/Kit/gl/GlslProg.h"

#include <functional>
#include <string>

namespace Simulation::Data::Operations {

// Where the passes get their compute programs, by file name under the asset
// folder's "shaders" (for example "operations/water/flow_step1.glsl").
// By default they come from the shader manager (includes resolved, cached);
// tests may install a loader of their own.
using ComputeProgramLoader = std::function<Kit::gl::GlslProgRef(const std::string& fileName)>;

void setComputeProgramLoader(ComputeProgramLoader loader);
// The program of a file through the installed loader; compile errors and
// missing files reach the caller as Exception.
Kit::gl::GlslProgRef getComputeProgram(const std::string& fileName);

} // namespace Simulation::Data::Operations
