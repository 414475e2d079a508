#include "Simulation/Data/Operations/ComputePrograms.h"

#include "Util/Exception.h"

#include "Platform/Kit/Assets.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <sstream>

namespace Simulation::Data::Operations {

namespace {

// Programs are built on the GL thread only, so the cache needs no lock.
Kit::gl::GlslProgRef compileFromFile(const std::string& fileName) {
    static std::map<std::string, Kit::gl::GlslProgRef> compiled;
    if (auto found = compiled.find(fileName); found != compiled.end())
        return found->second;
    const auto path = Kit::Assets::find(std::filesystem::path("shaders") / fileName);
    if (!path)
        throw Exception(fmt::format("Could not open shader {}", fileName));
    std::ifstream file(*path, std::ios::binary);
    std::stringstream source;
    source << file.rdbuf();
    if (!file)
        throw Exception(fmt::format("Could not open shader {}", fileName));
    try {
        auto program = Kit::gl::GlslProg::create(Kit::gl::GlslProg::Format().compute(source.str()).label(fileName));
        compiled.emplace(fileName, program);
        return program;
    } catch (const Kit::gl::GlslProgExc& failure) {
        throw Exception(fmt::format("Compiling {}\n{}", fileName, failure.what()));
    }
}

ComputeProgramLoader& installed() {
    static ComputeProgramLoader loader = compileFromFile;
    return loader;
}

} // namespace

void setComputeProgramLoader(ComputeProgramLoader loader) {
    installed() = loader ? std::move(loader) : ComputeProgramLoader(compileFromFile);
}

Kit::gl::GlslProgRef getComputeProgram(const std::string& fileName) { return installed()(fileName); }

} // namespace Simulation::Data::Operations
