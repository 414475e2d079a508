/*
 * Looks up compute programs through one replaceable loader, shared by all callers of
 * getComputeProgram.
 */
#include "Simulation/Data/Operations/ComputePrograms.h"

#include "Graphics/Shaders/Manager.h"

namespace Simulation::Data::Operations {

namespace {

Kit::gl::GlslProgRef fromShaderManager(const std::string& fileName) {
    return Graphics::Shaders::Manager::instance().getComputeProgram(fileName);
}

ComputeProgramLoader& installed() {
    // Built on first use, so the order of static initialisation does not matter.
    static ComputeProgramLoader loader = fromShaderManager;
    return loader;
}

} // namespace

// An empty function brings the shader manager back. Programs already handed out are unaffected.
void setComputeProgramLoader(ComputeProgramLoader loader) {
    installed() = loader ? std::move(loader) : ComputeProgramLoader(fromShaderManager);
}

Kit::gl::GlslProgRef getComputeProgram(const std::string& fileName) { return installed()(fileName); }

} // namespace Simulation::Data::Operations
