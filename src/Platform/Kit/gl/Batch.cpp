/*
 * Draws a mesh with a program through a vertex array that ties the mesh's buffers to that
 * program's attributes. The array is built in the constructor and again when the program is
 * replaced, since attribute locations belong to a program. The draw methods differ in the mesh
 * call they hand to drawWith, which sets the uniforms, binds, draws and puts the earlier bindings
 * back.
 */
#include "Platform/Kit/gl/Batch.h"

#include "Platform/Kit/gl/Context.h"

#include <epoxy/gl.h>

namespace Kit::gl {

BatchRef Batch::create(const VboMeshRef& mesh, const GlslProgRef& program, const AttribMapping& mapping) {
    return std::make_shared<Batch>(mesh, program, mapping);
}

Batch::Batch(const VboMeshRef& mesh, const GlslProgRef& program, const AttribMapping& mapping)
    : mesh(mesh), program(program), mapping(mapping) {
    // buildVao dereferences both pointers, so they are checked first; a throw here leaves no
    // vertex array behind, as none has been created yet.
    if (!mesh || !program)
        throw Exception("a batch needs a mesh and a program");
    buildVao();
}

Batch::~Batch() {
    if (vertexArray)
        glDeleteVertexArrays(1, &vertexArray);
}

void Batch::buildVao() {
    // Deleting a bound vertex array resets the binding to 0. Doing it before the query below keeps
    // the deleted name from being bound again at the end.
    if (vertexArray)
        glDeleteVertexArrays(1, &vertexArray);
    glCreateVertexArrays(1, &vertexArray);
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glBindVertexArray(vertexArray);
    mesh->buildVao(*program, mapping);
    glBindVertexArray(GLuint(previous));
}

void Batch::replaceGlslProg(const GlslProgRef& replacement) {
    program = replacement;
    buildVao();
}

template <typename Draw>
void Batch::drawWith(Draw&& draw) {
    GLint previousProgram = 0, previousArray = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    setDefaultShaderVars(*program);
    // Bound already, the program is left alone: while transform feedback
    // records, binding any program is an error.
    const bool current = GLuint(previousProgram) == program->getHandle();
    if (!current)
        program->bind();
    glBindVertexArray(vertexArray);
    draw();
    glBindVertexArray(GLuint(previousArray));
    if (!current)
        glUseProgram(GLuint(previousProgram));
}

void Batch::draw(int32_t first, int32_t count) {
    drawWith([&] { mesh->drawImpl(first, count); });
}

void Batch::drawRanges(const std::vector<int64_t>& firsts, const std::vector<int32_t>& counts) {
    drawWith([&] { mesh->drawRangesImpl(firsts, counts); });
}

void Batch::drawInstanced(int32_t instanceCount) {
    drawWith([&] { mesh->drawInstancedImpl(instanceCount); });
}

} // namespace Kit::gl
