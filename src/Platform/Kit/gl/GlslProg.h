#pragma once

#include "Platform/Kit/geom/Attrib.h"
#include "Platform/Kit/gl/Exception.h"
#include "Platform/Kit/gl/GlTypes.h"

#include <glm/fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kit::gl {

class GlslProg;
using GlslProgRef = std::shared_ptr<GlslProg>;

// A program failed to compile or link; the text holds the driver's log.
class GlslProgExc : public Exception {
public:
    explicit GlslProgExc(const std::string& what) : Exception(what) {}
};
class GlslProgCompileExc : public GlslProgExc {
public:
    GlslProgCompileExc(const std::string& stage, const std::string& log);
};
class GlslProgLinkExc : public GlslProgExc {
public:
    explicit GlslProgLinkExc(const std::string& log);
};

// Uniforms the kit fills from its matrix stacks and draw colour when a
// program names them (see Context).
namespace UniformNames {
inline constexpr const char* modelView = "kitModelView";
inline constexpr const char* projection = "kitProjection";
inline constexpr const char* modelViewProjection = "kitModelViewProjection";
inline constexpr const char* viewMatrix = "kitViewMatrix";
inline constexpr const char* modelMatrix = "kitModelMatrix";
inline constexpr const char* normalMatrix = "kitNormalMatrix";
inline constexpr const char* color = "kitColor";
} // namespace UniformNames

// A GLSL program from vertex, fragment and geometry sources, or one compute
// source. Uniforms are set by name without binding the program; a name the
// linked program lacks (unused ones are optimised away) is skipped silently.
class GlslProg {
public:
    class Format {
    public:
        Format& vertex(const std::string& source) { vertexSource = source; return *this; }
        Format& fragment(const std::string& source) { fragmentSource = source; return *this; }
        Format& geometry(const std::string& source) { geometrySource = source; return *this; }
        Format& compute(const std::string& source) { computeSource = source; return *this; }
        // The attribute `name` carries `semantic` (instead of its default name).
        Format& attrib(geom::Attrib semantic, const std::string& name) {
            semanticNames.emplace_back(semantic, name);
            return *this;
        }
        Format& attribLocation(const std::string& name, int location) {
            locations.emplace_back(name, location);
            return *this;
        }
        Format& label(const std::string& value) { debugLabel = value; return *this; }

        const std::string& getVertex() const { return vertexSource; }
        const std::string& getFragment() const { return fragmentSource; }
        const std::string& getGeometry() const { return geometrySource; }
        const std::string& getCompute() const { return computeSource; }
        const std::vector<std::pair<geom::Attrib, std::string>>& getAttribSemantics() const { return semanticNames; }
        const std::vector<std::pair<std::string, int>>& getAttribLocations() const { return locations; }
        const std::string& getLabel() const { return debugLabel; }

    private:
        std::string vertexSource, fragmentSource, geometrySource, computeSource;
        std::vector<std::pair<geom::Attrib, std::string>> semanticNames;
        std::vector<std::pair<std::string, int>> locations;
        std::string debugLabel;
    };

    static GlslProgRef create(const Format& format);
    static GlslProgRef create(const std::string& vertexSource, const std::string& fragmentSource);

    explicit GlslProg(const Format& format);
    ~GlslProg();
    GlslProg(const GlslProg&) = delete;
    GlslProg& operator=(const GlslProg&) = delete;

    GLuint getHandle() const { return handle; }
    void bind() const;
    bool isCompute() const { return compute; }
    const std::string& getLabel() const { return label; }
    void setLabel(const std::string& value);

    // Location of an active attribute, -1 when the program has none of that name.
    int getAttribLocation(const std::string& name) const;
    // Location of the attribute bound to a semantic, -1 when none.
    int getAttribSemanticLocation(geom::Attrib semantic) const;
    bool hasAttribSemantic(geom::Attrib semantic) const { return getAttribSemanticLocation(semantic) >= 0; }
    // Location of a uniform (cached), -1 when the program lacks it.
    int getUniformLocation(std::string_view name) const;
    bool hasUniform(std::string_view name) const { return getUniformLocation(name) >= 0; }

    void uniform(std::string_view name, int value) const;
    void uniform(std::string_view name, unsigned value) const;
    void uniform(std::string_view name, float value) const;
    void uniform(std::string_view name, bool value) const;
    void uniform(std::string_view name, const glm::vec2& value) const;
    void uniform(std::string_view name, const glm::vec3& value) const;
    void uniform(std::string_view name, const glm::vec4& value) const;
    void uniform(std::string_view name, const glm::ivec2& value) const;
    void uniform(std::string_view name, const glm::ivec3& value) const;
    void uniform(std::string_view name, const glm::ivec4& value) const;
    void uniform(std::string_view name, const glm::uvec2& value) const;
    void uniform(std::string_view name, const glm::uvec3& value) const;
    void uniform(std::string_view name, const glm::uvec4& value) const;
    void uniform(std::string_view name, const glm::mat2& value, bool transpose = false) const;
    void uniform(std::string_view name, const glm::mat3& value, bool transpose = false) const;
    void uniform(std::string_view name, const glm::mat4& value, bool transpose = false) const;
    // Arrays: `count` elements from the first (name the array, or its element 0).
    void uniform(std::string_view name, const int* values, int count) const;
    void uniform(std::string_view name, const float* values, int count) const;
    void uniform(std::string_view name, const glm::vec2* values, int count) const;
    void uniform(std::string_view name, const glm::vec3* values, int count) const;
    void uniform(std::string_view name, const glm::vec4* values, int count) const;
    void uniform(std::string_view name, const glm::ivec2* values, int count) const;
    void uniform(std::string_view name, const glm::ivec4* values, int count) const;
    void uniform(std::string_view name, const glm::mat3* values, int count, bool transpose = false) const;
    void uniform(std::string_view name, const glm::mat4* values, int count, bool transpose = false) const;
    // The same by location; a location of -1 is skipped.
    void uniform(int location, int value) const;
    void uniform(int location, float value) const;
    void uniform(int location, const glm::vec2& value) const;
    void uniform(int location, const glm::vec3& value) const;
    void uniform(int location, const glm::vec4& value) const;
    void uniform(int location, const glm::mat3& value, bool transpose = false) const;
    void uniform(int location, const glm::mat4& value, bool transpose = false) const;

    // The local work-group size of a compute program.
    glm::ivec3 getComputeWorkGroupSize() const;

private:
    void link(const Format& format);
    void findSemantics(const Format& format);

    GLuint handle = 0;
    bool compute = false;
    std::string label;
    std::map<geom::Attrib, int> semanticLocations;
    // Looked up by the caller's text itself: a name given as a literal is
    // not copied into a string on every set.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };
    // The linked program's uniform locations by name, -1 for names it lacks,
    // filled as they are first asked. A program is linked once, when it is
    // made, and a program built again from changed sources is a new object,
    // so a location kept here never outlives the link it came from.
    mutable std::unordered_map<std::string, int, NameHash, std::equal_to<>> uniformLocations;
};

} // namespace Kit::gl
