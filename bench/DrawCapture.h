#pragma once

// What a game program's draws hand the rasteriser, caught once so that a
// minimal renderer can be given exactly the same triangles. The program is
// linked again for the catch, from its own shader files, with outputs of its
// last stage written to a buffer (transform feedback), its draws are made
// with the rasteriser off, and it is linked back as it was. A link resets a
// program's uniforms, so their values are kept across both links; the
// kit's cached locations and the batches' vertex arrays stay good only if
// the links give every uniform and attribute the same location, which is
// checked (a mismatch ends the run: the game's program would be broken).
// While the catch is running the program cannot be changed, so the draws'
// own binds of the same program fail harmlessly; their errors are cleared.
#include "Graphics/Shaders/Manager.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace DrawCapture {

// A program's active uniforms or vertex inputs (`kind`: GL_UNIFORM or
// GL_PROGRAM_INPUT): each one's name, type and array size.
struct Active {
    std::string name;
    GLenum type;
    GLint size;
};
inline std::vector<Active> activeOf(GLuint program, GLenum kind) {
    GLint count = 0;
    glGetProgramInterfaceiv(program, kind, GL_ACTIVE_RESOURCES, &count);
    std::vector<Active> found;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        glGetProgramResourceName(program, kind, GLuint(i), sizeof(name), nullptr, name);
        const GLenum properties[2] = {GL_TYPE, GL_ARRAY_SIZE};
        GLint values[2] = {};
        glGetProgramResourceiv(program, kind, GLuint(i), 2, properties, 2, nullptr, values);
        found.push_back({name, GLenum(values[0]), values[1]});
    }
    return found;
}

// Every uniform of a program by location, with its value, to put back after
// a link, and where its vertex inputs are.
class Uniforms {
public:
    explicit Uniforms(GLuint program) : program(program) {
        for (const auto& [text, type, size] : activeOf(program, GL_UNIFORM)) {
            std::string name = text;
            if (size > 1 && name.ends_with("[0]"))
                name.resize(name.size() - 3);
            for (GLint element = 0; element < size; ++element) {
                Value value{size > 1 ? name + "[" + std::to_string(element) + "]" : name, -1, type, {}};
                value.location = glGetUniformLocation(program, value.name.c_str());
                if (value.location < 0) // a member of a block, not the program's own
                    continue;
                read(value);
                values.push_back(value);
            }
        }
        for (const auto& input : activeOf(program, GL_PROGRAM_INPUT))
            attributes.emplace_back(input.name, glGetAttribLocation(program, input.name.c_str()));
    }

    // Whether the program, linked again, has every uniform where it was.
    bool sameLocations() const {
        for (const Value& value : values)
            if (glGetUniformLocation(program, value.name.c_str()) != value.location)
                return false;
        for (const auto& [name, location] : attributes)
            if (glGetAttribLocation(program, name.c_str()) != location)
                return false;
        return true;
    }

    void restore() const {
        for (const Value& value : values)
            write(value);
    }

private:
    struct Value {
        std::string name;
        GLint location;
        GLenum type;
        union {
            float f[16];
            GLint i[16];
            GLuint u[16];
        } data;
    };
    enum class Kind { floats, ints, uints, matrix2, matrix3, matrix4 };
    struct Shape {
        Kind kind;
        int components;
    };
    // Samplers and images are set as one int, their unit.
    static Shape shapeOf(GLenum type) {
        switch (type) {
        case GL_FLOAT: return {Kind::floats, 1};
        case GL_FLOAT_VEC2: return {Kind::floats, 2};
        case GL_FLOAT_VEC3: return {Kind::floats, 3};
        case GL_FLOAT_VEC4: return {Kind::floats, 4};
        case GL_FLOAT_MAT2: return {Kind::matrix2, 4};
        case GL_FLOAT_MAT3: return {Kind::matrix3, 9};
        case GL_FLOAT_MAT4: return {Kind::matrix4, 16};
        case GL_INT_VEC2: case GL_BOOL_VEC2: return {Kind::ints, 2};
        case GL_INT_VEC3: case GL_BOOL_VEC3: return {Kind::ints, 3};
        case GL_INT_VEC4: case GL_BOOL_VEC4: return {Kind::ints, 4};
        case GL_UNSIGNED_INT: return {Kind::uints, 1};
        case GL_UNSIGNED_INT_VEC2: return {Kind::uints, 2};
        case GL_UNSIGNED_INT_VEC3: return {Kind::uints, 3};
        case GL_UNSIGNED_INT_VEC4: return {Kind::uints, 4};
        default: return {Kind::ints, 1};
        }
    }

    void read(Value& value) const {
        const Kind kind = shapeOf(value.type).kind;
        if (kind == Kind::ints)
            glGetUniformiv(program, value.location, value.data.i);
        else if (kind == Kind::uints)
            glGetUniformuiv(program, value.location, value.data.u);
        else
            glGetUniformfv(program, value.location, value.data.f);
    }

    void write(const Value& value) const {
        const auto [kind, n] = shapeOf(value.type);
        const GLint at = value.location;
        const auto& d = value.data;
        switch (kind) {
        case Kind::floats:
            n == 1 ? glProgramUniform1fv(program, at, 1, d.f) : n == 2 ? glProgramUniform2fv(program, at, 1, d.f)
            : n == 3 ? glProgramUniform3fv(program, at, 1, d.f) : glProgramUniform4fv(program, at, 1, d.f);
            break;
        case Kind::ints:
            n == 1 ? glProgramUniform1iv(program, at, 1, d.i) : n == 2 ? glProgramUniform2iv(program, at, 1, d.i)
            : n == 3 ? glProgramUniform3iv(program, at, 1, d.i) : glProgramUniform4iv(program, at, 1, d.i);
            break;
        case Kind::uints:
            n == 1 ? glProgramUniform1uiv(program, at, 1, d.u) : n == 2 ? glProgramUniform2uiv(program, at, 1, d.u)
            : n == 3 ? glProgramUniform3uiv(program, at, 1, d.u) : glProgramUniform4uiv(program, at, 1, d.u);
            break;
        case Kind::matrix2: glProgramUniformMatrix2fv(program, at, 1, GL_FALSE, d.f); break;
        case Kind::matrix3: glProgramUniformMatrix3fv(program, at, 1, GL_FALSE, d.f); break;
        case Kind::matrix4: glProgramUniformMatrix4fv(program, at, 1, GL_FALSE, d.f); break;
        }
    }

    GLuint program;
    std::vector<Value> values;
    std::vector<std::pair<std::string, GLint>> attributes;
};

// A program's shader files by stage, named as the game's shader manager
// names them.
using Stages = std::vector<std::pair<GLenum, std::string>>;

// Links `program` again from `stages` with `outputs` caught (none: as the
// game links it), its uniforms as they were.
inline void relink(GLuint program, const Stages& stages, const std::vector<std::string>& outputs) {
    const Uniforms kept(program);
    std::vector<GLuint> shaders;
    for (const auto& [stage, file] : stages) {
        const std::string text =
            Graphics::Shaders::joinSource(Graphics::Shaders::Manager::instance().loadSource("shaders/" + file));
        const char* source = text.c_str();
        shaders.push_back(glCreateShader(stage));
        glShaderSource(shaders.back(), 1, &source, nullptr);
        glCompileShader(shaders.back());
        glAttachShader(program, shaders.back());
    }
    std::vector<const char*> names;
    for (const auto& name : outputs)
        names.push_back(name.c_str());
    glTransformFeedbackVaryings(program, GLsizei(names.size()), names.data(), GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    for (GLuint shader : shaders) {
        glDetachShader(program, shader);
        glDeleteShader(shader);
    }
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked || !kept.sameLocations()) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        std::cerr << "a game program linked again for a capture " << (linked ? "moved its uniforms" : "failed to link")
                  << ": the run stops\n" << log << "\n";
        std::exit(1);
    }
    kept.restore();
}

// The triangles `draw` has `program` hand the rasteriser, `outputs` a
// vertex (interleaved, `floatsAVertex` floats in all), at most `most`.
inline std::vector<float> triangles(GLuint program, const Stages& stages, const std::vector<std::string>& outputs,
                                    int floatsAVertex, std::size_t most, const std::function<void()>& draw) {
    relink(program, stages, outputs);
    const GLsizeiptr bytes = GLsizeiptr(most * 3 * std::size_t(floatsAVertex) * sizeof(float));
    GLuint buffer = 0, written = 0, generated = 0;
    glCreateBuffers(1, &buffer);
    glNamedBufferData(buffer, bytes, nullptr, GL_STREAM_READ);
    glGenQueries(1, &written);
    glGenQueries(1, &generated);
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
    glEnable(GL_RASTERIZER_DISCARD);
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, written);
    glBeginQuery(GL_PRIMITIVES_GENERATED, generated);
    glBeginTransformFeedback(GL_TRIANGLES);
    draw();
    glEndTransformFeedback();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    glDisable(GL_RASTERIZER_DISCARD);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glUseProgram(GLuint(previous));
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint64 count = 0, all = 0;
    glGetQueryObjectui64v(written, GL_QUERY_RESULT, &count);
    glGetQueryObjectui64v(generated, GL_QUERY_RESULT, &all);
    if (all > count)
        std::cerr << "a capture held " << count << " of " << all << " triangles\n";
    std::vector<float> caught(std::size_t(count) * 3 * std::size_t(floatsAVertex));
    glGetNamedBufferSubData(buffer, 0, GLsizeiptr(caught.size() * sizeof(float)), caught.data());
    glDeleteQueries(1, &written);
    glDeleteQueries(1, &generated);
    glDeleteBuffers(1, &buffer);
    relink(program, stages, {});
    return caught;
}

} // namespace DrawCapture
