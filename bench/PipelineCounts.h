#pragma once

// What the GL pipeline ran for the draws of a call, from its statistics
// queries: the shader runs and the primitives clipped. On a software
// renderer the vertex runs and the clipping are the application thread's
// work, the fragment runs the rasteriser threads'.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>

namespace PipelineCounts {

struct Counts {
    double vertices = 0.0;          // vertex shader runs
    double primitivesIn = 0.0;      // primitives handed to the clipping
    double primitivesOut = 0.0;     // primitives left by it
    double fragments = 0.0;         // fragment shader runs

    Counts operator-(const Counts& other) const {
        return {vertices - other.vertices, primitivesIn - other.primitivesIn, primitivesOut - other.primitivesOut,
                fragments - other.fragments};
    }
    Counts& operator+=(const Counts& other) {
        vertices += other.vertices;
        primitivesIn += other.primitivesIn;
        primitivesOut += other.primitivesOut;
        fragments += other.fragments;
        return *this;
    }
    Counts operator/(double by) const {
        return {vertices / by, primitivesIn / by, primitivesOut / by, fragments / by};
    }
};

// One query's count of what `run` draws, waited for: GL_SAMPLES_PASSED (the
// pixels that pass the depth test) or one of the statistics above.
template <typename Run>
double countOf(GLenum target, Run&& run) {
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(target, query);
    run();
    glEndQuery(target);
    GLuint64 result = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &result);
    glDeleteQueries(1, &query);
    return double(result);
}

// The counts of what `run` draws; the queries are waited for.
template <typename Run>
Counts countOf(Run&& run) {
    constexpr std::array<GLenum, 4> targets{GL_VERTEX_SHADER_INVOCATIONS_ARB, GL_CLIPPING_INPUT_PRIMITIVES_ARB,
                                            GL_CLIPPING_OUTPUT_PRIMITIVES_ARB, GL_FRAGMENT_SHADER_INVOCATIONS_ARB};
    std::array<GLuint, 4> queries{};
    glGenQueries(GLsizei(queries.size()), queries.data());
    for (std::size_t i = 0; i < targets.size(); ++i)
        glBeginQuery(targets[i], queries[i]);
    run();
    for (std::size_t i = 0; i < targets.size(); ++i)
        glEndQuery(targets[i]);
    std::array<GLuint64, 4> results{};
    for (std::size_t i = 0; i < targets.size(); ++i)
        glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &results[i]);
    glDeleteQueries(GLsizei(queries.size()), queries.data());
    return {double(results[0]), double(results[1]), double(results[2]), double(results[3])};
}

} // namespace PipelineCounts
