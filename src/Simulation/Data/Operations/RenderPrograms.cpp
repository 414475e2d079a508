/*
 * Routes every render program request through one replaceable loader, which starts out as the
 * shader manager's.
 */
#include "Simulation/Data/Operations/RenderPrograms.h"

#include "Graphics/Shaders/Manager.h"

namespace Simulation::Data::Operations {

namespace {

Kit::gl::GlslProgRef fromShaderManager(const std::string& vertex, const std::string& fragment) {
    return Graphics::Shaders::Manager::instance().getProgram(vertex, fragment);
}

RenderProgramLoader& installed() {
    static RenderProgramLoader loader = fromShaderManager;
    return loader;
}

} // namespace

void setRenderProgramLoader(RenderProgramLoader loader) {
    // An empty function would throw when called, so it stands for the default: passing nullptr
    // undoes an earlier replacement.
    installed() = loader ? std::move(loader) : RenderProgramLoader(fromShaderManager);
}

Kit::gl::GlslProgRef getRenderProgram(const std::string& vertex, const std::string& fragment) {
    return installed()(vertex, fragment);
}

} // namespace Simulation::Data::Operations
