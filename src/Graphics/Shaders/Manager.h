#pragma once

#include "Graphics/Shaders/ErrorReference.h"
#include "Graphics/Shaders/SourceLine.h"

#include "Platform/Kit/geom/Attrib.h"
#include "Platform/Kit/gl/GlslProg.h"

#include "Util/Singleton.h"

#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Graphics::Shaders {

// Builds the game's GLSL programs from files under the asset folder's
// "shaders" and keeps each one for the rest of the process. Files may pull in
// others with '#include "name"' (once per load) or '#include mixin "name"'
// (every time). Main thread only: it compiles through the current GL context.
class Manager : public Util::Singleton<Manager> {
public:
    using Attributes = std::vector<std::pair<Kit::geom::Attrib, std::string>>;

    virtual ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Names are relative to "shaders"; an empty geometry name means no
    // geometry stage. The attribute bindings do not take part in the cache
    // key: the first request of a set of files decides them.
    Kit::gl::GlslProgRef getProgram(const std::string& vertex, const std::string& fragment,
                                    const std::string& geometry = "", const Attributes& attributes = {});
    Kit::gl::GlslProgRef getComputeProgram(const std::string& name);

    // `path` is relative to the asset folder and already starts with "shaders".
    Source loadSource(const std::string& path);
    // The same, sharing `includedNames` with the caller's load.
    Source loadSource(const std::string& path, std::set<std::string>& includedNames);

    // Builds every program of the start-up list in its order. The first one
    // that fails ends the call with an Exception naming that program, and
    // the manager stays in its loading state.
    void precompileAll();
    bool isPrecompiled() const { return precompiled; }

    static std::vector<ErrorReference> translateErrors(const std::string& log);
    // Reports a failed compute program by the files and lines its log points
    // at, on standard error, and throws it as Exception.
    [[noreturn]] void mapErrorLine(const Kit::gl::GlslProgExc& failure, const Source& source);

private:
    friend class Util::Singleton<Manager>;
    Manager() = default;

    Source expand(const std::string& path, std::set<std::string>& includedNames,
                  std::vector<std::string>& openFiles);
    Kit::gl::GlslProgRef buildProgram(const std::string& vertex, const std::string& fragment,
                                      const std::string& geometry, const Attributes& attributes);
    Kit::gl::GlslProgRef buildComputeProgram(const std::string& name);

    std::unordered_map<std::string, Kit::gl::GlslProgRef> programs;
    // Set once the start-up list is compiled; loads after that point are
    // hitches in the frame loop worth hearing about.
    bool precompiled = false;
};

} // namespace Graphics::Shaders
