/*
 * Compiles GLSL sources into a linked program and sets its uniforms without binding it. The
 * constructor compiles the stages, links them and then looks up which vertex attributes carry
 * which semantics; a failure on the way to a linked program throws with its GL objects deleted.
 * Setters that take a name turn it into a location through a cache filled on first use, and a
 * location of -1 makes a setter do nothing. Because the program is linked only once, cached
 * locations stay valid for the object's lifetime.
 */
#include "Platform/Kit/gl/GlslProg.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <string>
#include <utility>

namespace Kit::gl {

GlslProgCompileExc::GlslProgCompileExc(const std::string& stage, const std::string& log)
    : GlslProgExc(stage + " shader failed to compile:\n" + log) {}

GlslProgLinkExc::GlslProgLinkExc(const std::string& log) : GlslProgExc("program failed to link:\n" + log) {}

namespace {

// The reported length counts the closing null, and is 0 when there is no log, so at least one
// character is reserved. The text is then cut at the first null: a log of 10 characters reports
// 11, fills a buffer of 11 and is trimmed to 10.
std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

// Works like shaderLog(), with the program queries in place of the shader ones.
std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

// Returns a shader name the caller must delete, or throws after deleting it here.
GLuint compileStage(GLenum type, const char* stageName, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    // A null length array tells GL that the source ends at its null terminator, which c_str()
    // provides.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log has to be fetched before the shader is deleted, as it goes with it.
        std::string log = shaderLog(shader);
        glDeleteShader(shader);
        throw GlslProgCompileExc(stageName, log);
    }
    return shader;
}

} // namespace

GlslProgRef GlslProg::create(const Format& format) { return std::make_shared<GlslProg>(format); }

GlslProgRef GlslProg::create(const std::string& vertexSource, const std::string& fragmentSource) {
    return create(Format().vertex(vertexSource).fragment(fragmentSource));
}

// A non-empty compute source alone decides the kind of program; any vertex, geometry or fragment
// source given with it is then ignored.
GlslProg::GlslProg(const Format& format) : compute(!format.getCompute().empty()) {
    handle = glCreateProgram();
    if (handle == 0)
        throw GlslProgExc("the driver gave no program name");
    try {
        link(format);
    } catch (...) {
        // The destructor doesn't run when the constructor throws, so the program name is released
        // here.
        glDeleteProgram(handle);
        throw;
    }
    // Attribute locations can be asked only of a linked program, so this must come after link().
    findSemantics(format);
    if (!format.getLabel().empty())
        setLabel(format.getLabel());
}

GlslProg::~GlslProg() {
    if (handle)
        glDeleteProgram(handle);
}

void GlslProg::link(const Format& format) {
    std::vector<GLuint> shaders;
    // An empty source adds no stage, which is what makes the geometry and fragment stages
    // optional.
    auto add = [&](GLenum type, const char* stage, const std::string& source) {
        if (!source.empty())
            shaders.push_back(compileStage(type, stage, source));
    };
    try {
        if (compute) {
            add(GL_COMPUTE_SHADER, "compute", format.getCompute());
        } else {
            if (format.getVertex().empty())
                throw GlslProgExc("a render program needs a vertex shader");
            add(GL_VERTEX_SHADER, "vertex", format.getVertex());
            add(GL_GEOMETRY_SHADER, "geometry", format.getGeometry());
            add(GL_FRAGMENT_SHADER, "fragment", format.getFragment());
        }
    } catch (...) {
        // When a later stage fails, the stages compiled before it are still held only by this
        // list. For example a fragment error must also free the finished vertex shader.
        for (GLuint shader : shaders)
            glDeleteShader(shader);
        throw;
    }
    for (GLuint shader : shaders)
        glAttachShader(handle, shader);
    // Bound locations take effect at the next link, so they have to be set before glLinkProgram().
    for (const auto& [name, location] : format.getAttribLocations())
        glBindAttribLocation(handle, GLuint(location), name.c_str());
    glLinkProgram(handle);
    // The linked program keeps its own executable and no longer needs the shader objects.
    // Releasing them before the status check means a failed link has no shaders left to clean up.
    for (GLuint shader : shaders) {
        glDetachShader(handle, shader);
        glDeleteShader(shader);
    }
    GLint ok = GL_FALSE;
    glGetProgramiv(handle, GL_LINK_STATUS, &ok);
    // The log is read while building the exception, before the constructor's handler deletes the
    // program.
    if (!ok)
        throw GlslProgLinkExc(programLog(handle));
}

// Compute programs have no vertex attributes, so their semantic map stays empty and each lookup
// gives -1.
void GlslProg::findSemantics(const Format& format) {
    if (compute)
        return;
    // Walks the semantics by number, so the enumerators must run from 0 to attribCount - 1 without
    // gaps.
    for (int i = 0; i < geom::attribCount; ++i) {
        const auto semantic = static_cast<geom::Attrib>(i);
        const int location = getAttribLocation(geom::defaultAttribName(semantic));
        if (location >= 0)
            semanticLocations[semantic] = location;
    }
    // Names the caller gives win over the defaults.
    for (const auto& [semantic, name] : format.getAttribSemantics()) {
        // A given name that the program lacks is passed over and leaves any location found under
        // the default name in place.
        const int location = getAttribLocation(name);
        if (location >= 0)
            semanticLocations[semantic] = location;
    }
}

void GlslProg::bind() const { glUseProgram(handle); }

// The length is passed along, so GL doesn't look for a terminator.
void GlslProg::setLabel(const std::string& value) {
    label = value;
    glObjectLabel(GL_PROGRAM, handle, GLsizei(value.size()), value.data());
}

int GlslProg::getAttribLocation(const std::string& name) const { return glGetAttribLocation(handle, name.c_str()); }

int GlslProg::getAttribSemanticLocation(geom::Attrib semantic) const {
    const auto found = semanticLocations.find(semantic);
    return found == semanticLocations.end() ? -1 : found->second;
}

// Misses are stored as -1 too, so asking again for a name the program lacks costs no driver call.
// This const method can insert into the map, so calls on one program from several threads need
// outside locking.
int GlslProg::getUniformLocation(std::string_view name) const {
    const auto found = uniformLocations.find(name);
    if (found != uniformLocations.end())
        return found->second;
    // A string_view need not end in a null, and GL needs one, so the name is copied. This happens
    // only on the first request for each name.
    std::string key(name);
    const int location = glGetUniformLocation(handle, key.c_str());
    uniformLocations.emplace(std::move(key), location);
    return location;
}

// Every setter goes through glProgramUniform*, so setting a uniform never
// changes which program is bound.
#define KIT_UNIFORM_BY_NAME(Type, call)                                   \
    void GlslProg::uniform(std::string_view name, Type value) const {   \
        const int location = getUniformLocation(name);                     \
        if (location >= 0)                                                  \
            call;                                                           \
    }

// The call text is pasted into the setter's body, where handle, location and value get their
// meaning. Types that are passed by reference carry the const and & in the macro argument. A bool
// goes through the int call, which GLSL bool uniforms accept.
KIT_UNIFORM_BY_NAME(int, glProgramUniform1i(handle, location, value))
KIT_UNIFORM_BY_NAME(unsigned, glProgramUniform1ui(handle, location, value))
KIT_UNIFORM_BY_NAME(float, glProgramUniform1f(handle, location, value))
KIT_UNIFORM_BY_NAME(bool, glProgramUniform1i(handle, location, value ? 1 : 0))
KIT_UNIFORM_BY_NAME(const glm::vec2&, glProgramUniform2fv(handle, location, 1, glm::value_ptr(value)))
KIT_UNIFORM_BY_NAME(const glm::vec3&, glProgramUniform3fv(handle, location, 1, glm::value_ptr(value)))
KIT_UNIFORM_BY_NAME(const glm::vec4&, glProgramUniform4fv(handle, location, 1, glm::value_ptr(value)))
KIT_UNIFORM_BY_NAME(const glm::ivec2&, glProgramUniform2iv(handle, location, 1, glm::value_ptr(value)))
KIT_UNIFORM_BY_NAME(const glm::ivec3&, glProgramUniform3iv(handle, location, 1, glm::value_ptr(value)))
KIT_UNIFORM_BY_NAME(const glm::ivec4&, glProgramUniform4iv(handle, location, 1, glm::value_ptr(value)))
KIT_UNIFORM_BY_NAME(const glm::uvec2&, glProgramUniform2uiv(handle, location, 1, glm::value_ptr(value)))
KIT_UNIFORM_BY_NAME(const glm::uvec3&, glProgramUniform3uiv(handle, location, 1, glm::value_ptr(value)))
KIT_UNIFORM_BY_NAME(const glm::uvec4&, glProgramUniform4uiv(handle, location, 1, glm::value_ptr(value)))
#undef KIT_UNIFORM_BY_NAME

void GlslProg::uniform(std::string_view name, const glm::mat2& value, bool transpose) const {
    // Checks the location itself because there is no mat2 setter by location to pass it on to,
    // unlike mat3 and mat4 below.
    const int location = getUniformLocation(name);
    if (location >= 0)
        glProgramUniformMatrix2fv(handle, location, 1, transpose, glm::value_ptr(value));
}

void GlslProg::uniform(std::string_view name, const glm::mat3& value, bool transpose) const {
    // The int argument selects the overload by location, which skips -1.
    uniform(getUniformLocation(name), value, transpose);
}

void GlslProg::uniform(std::string_view name, const glm::mat4& value, bool transpose) const {
    uniform(getUniformLocation(name), value, transpose);
}

namespace {

// An array may be found by its own name or only as "name[0]".
int arrayLocation(const GlslProg& program, std::string_view name) {
    // For "weights" this tries "weights" and then "weights[0]". A name that already ends in "]" is
    // taken as it stands, so "weights[2]" is never turned into "weights[2][0]". Both attempts go
    // through the location cache.
    const int location = program.getUniformLocation(name);
    if (location >= 0 || name.ends_with("]"))
        return location;
    return program.getUniformLocation(std::string(name) + "[0]");
}

} // namespace

// Unlike the macro for single values, this one takes the bare element type and adds the const
// pointer itself. The count test comes before the call, so values[0] isn't touched for an empty
// array.
#define KIT_UNIFORM_ARRAY(Type, call)                                                   \
    void GlslProg::uniform(std::string_view name, const Type* values, int count) const { \
        const int location = arrayLocation(*this, name);                                  \
        if (location >= 0 && count > 0)                                                    \
            call;                                                                          \
    }

// The count is in array elements, not in scalars: four vec3 values are passed as 4 and read as 12
// consecutive floats from the first one.
KIT_UNIFORM_ARRAY(int, glProgramUniform1iv(handle, location, count, values))
KIT_UNIFORM_ARRAY(float, glProgramUniform1fv(handle, location, count, values))
KIT_UNIFORM_ARRAY(glm::vec2, glProgramUniform2fv(handle, location, count, glm::value_ptr(values[0])))
KIT_UNIFORM_ARRAY(glm::vec3, glProgramUniform3fv(handle, location, count, glm::value_ptr(values[0])))
KIT_UNIFORM_ARRAY(glm::vec4, glProgramUniform4fv(handle, location, count, glm::value_ptr(values[0])))
KIT_UNIFORM_ARRAY(glm::ivec2, glProgramUniform2iv(handle, location, count, glm::value_ptr(values[0])))
KIT_UNIFORM_ARRAY(glm::ivec4, glProgramUniform4iv(handle, location, count, glm::value_ptr(values[0])))
#undef KIT_UNIFORM_ARRAY

void GlslProg::uniform(std::string_view name, const glm::mat3* values, int count, bool transpose) const {
    const int location = arrayLocation(*this, name);
    // glm stores matrices by column as GL expects, so transpose is meant for data laid out by row.
    if (location >= 0 && count > 0)
        glProgramUniformMatrix3fv(handle, location, count, transpose, glm::value_ptr(values[0]));
}

void GlslProg::uniform(std::string_view name, const glm::mat4* values, int count, bool transpose) const {
    const int location = arrayLocation(*this, name);
    if (location >= 0 && count > 0)
        glProgramUniformMatrix4fv(handle, location, count, transpose, glm::value_ptr(values[0]));
}

// The setters by location skip the name lookup and its cache. They ignore negative locations, so
// the result of getUniformLocation() can be passed on unchecked.
void GlslProg::uniform(int location, int value) const {
    if (location >= 0)
        glProgramUniform1i(handle, location, value);
}
void GlslProg::uniform(int location, float value) const {
    if (location >= 0)
        glProgramUniform1f(handle, location, value);
}
void GlslProg::uniform(int location, const glm::vec2& value) const {
    if (location >= 0)
        glProgramUniform2fv(handle, location, 1, glm::value_ptr(value));
}
void GlslProg::uniform(int location, const glm::vec3& value) const {
    if (location >= 0)
        glProgramUniform3fv(handle, location, 1, glm::value_ptr(value));
}
void GlslProg::uniform(int location, const glm::vec4& value) const {
    if (location >= 0)
        glProgramUniform4fv(handle, location, 1, glm::value_ptr(value));
}
void GlslProg::uniform(int location, const glm::mat3& value, bool transpose) const {
    if (location >= 0)
        glProgramUniformMatrix3fv(handle, location, 1, transpose, glm::value_ptr(value));
}
void GlslProg::uniform(int location, const glm::mat4& value, bool transpose) const {
    if (location >= 0)
        glProgramUniformMatrix4fv(handle, location, 1, transpose, glm::value_ptr(value));
}

// Gives (0, 0, 0) for a render program, because GL treats this query as an error without a compute
// stage. For a compute program GL writes three consecutive ints, which fill the vector's x, y and
// z.
glm::ivec3 GlslProg::getComputeWorkGroupSize() const {
    glm::ivec3 size(0);
    if (compute)
        glGetProgramiv(handle, GL_COMPUTE_WORK_GROUP_SIZE, glm::value_ptr(size));
    return size;
}

} // namespace Kit::gl
