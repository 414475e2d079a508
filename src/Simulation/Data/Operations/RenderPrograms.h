#pragma once

#include "Platform/Kit/gl/GlslProg.h"

#include <functional>
#include <string>

namespace Simulation::Data::Operations {

// Where the fragment passes get their render programs, by vertex and fragment
// file under the asset folder's "shaders". By default the shader manager
// makes and caches them; tests may install a loader of their own, as for the
// compute programs, to see which passes an update runs.
using RenderProgramLoader = std::function<Kit::gl::GlslProgRef(const std::string& vertex, const std::string& fragment)>;

void setRenderProgramLoader(RenderProgramLoader loader);
// Compile errors and missing files reach the caller as Exception.
Kit::gl::GlslProgRef getRenderProgram(const std::string& vertex, const std::string& fragment);

} // namespace Simulation::Data::Operations
