/*
 * Collects rectangles in a list and turns them into one indexed triangle mesh. Adding only marks
 * the list dirty, so many additions cost one rebuild at the next draw. The batch ties the current
 * mesh to the colour program; it is dropped with each rebuild and made again when there is
 * something to draw.
 */
#include "Graphics/Tools/RectangleList.h"

#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>
#include <glm/vec3.hpp>

namespace Graphics::Tools {

namespace {

// The kit's stock colour shader draws in one colour; the rectangles need theirs per vertex.
// Kept for the thread's life, like the kit's own programs.
const Kit::gl::GlslProgRef& vertexColourProgram() {
    // Compiled on the first call, so a GL context must be current by then.
    thread_local const Kit::gl::GlslProgRef program = Kit::gl::GlslProg::create(R"(#version 450
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
in vec4 vertexColour;
out vec4 colour;
void main() {
    colour = vertexColour;
    gl_Position = kitModelViewProjection * kitPosition;
})",
                                                                                 R"(#version 450
in vec4 colour;
out vec4 fragColour;
void main() { fragColour = colour; })");
    return program;
}

} // namespace

void RectangleList::add(glm::vec4 rect, glm::vec4 colour, int32_t level) {
    rectangles.push_back({rect, colour, level});
    dirty = true;
}

void RectangleList::clear() {
    rectangles.clear();
    // Rebuilding here replaces the mesh without waiting for a draw, so getMesh no longer returns
    // the old rectangles.
    rebuild();
}

void RectangleList::rebuild() {
    dirty = false;
    using Kit::geom::Attrib;
    using Layout = Kit::gl::VboMesh::Layout;
    const auto count = uint32_t(rectangles.size());
    // Each rectangle has four vertices and six indices, so three rectangles need 12 and 18.
    mesh = Kit::gl::VboMesh::create(count * 4, GL_TRIANGLES,
                                    {Layout().usage(GL_DYNAMIC_DRAW).attrib(Attrib::POSITION, 3),
                                     Layout().usage(GL_DYNAMIC_DRAW).attrib(Attrib::COLOR, 4)},
                                    count * 6, GL_UNSIGNED_INT);
    // The old batch was made for the previous mesh and would go on drawing it.
    batch.reset();
    if (count == 0)
        return;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec4> colours;
    std::vector<uint32_t> indices;
    positions.reserve(count * 4);
    colours.reserve(count * 4);
    indices.reserve(count * 6);
    for (const auto& r : rectangles) {
        // The index of this rectangle's first corner: the second rectangle starts at 4 and gets
        // the triangles 4, 5, 6 and 5, 7, 6.
        const auto b = uint32_t(positions.size());
        const float y = float(r.level);
        positions.insert(positions.end(), {{r.rect.x, y, r.rect.y}, {r.rect.z, y, r.rect.y},
                                           {r.rect.x, y, r.rect.w}, {r.rect.z, y, r.rect.w}});
        colours.insert(colours.end(), 4, r.colour);
        indices.insert(indices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
    mesh->bufferAttrib(Attrib::POSITION, positions);
    mesh->bufferAttrib(Attrib::COLOR, colours);
    mesh->bufferIndices(indices.size() * sizeof(uint32_t), indices.data());
}

void RectangleList::draw() {
    if (dirty)
        rebuild();
    // dirty starts out true, so the first draw has created a mesh by this point, even for an empty
    // list.
    if (mesh->getNumIndices() == 0)
        return;
    if (!batch)
        batch = Kit::gl::Batch::create(mesh, vertexColourProgram(), {{Kit::geom::Attrib::COLOR, "vertexColour"}});
    Kit::gl::ScopedGlslProg program(batch->getGlslProg());
    batch->draw();
}

} // namespace Graphics::Tools
