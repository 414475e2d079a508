#pragma once

#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/VboMesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kit::gl {

class Batch;
using BatchRef = std::shared_ptr<Batch>;

// A mesh bound to a program through its own vertex array. Drawing binds the
// program, sets its kit uniforms from the matrix stacks and draw colour, and
// leaves the previous program and vertex array bound afterwards.
class Batch {
public:
    static BatchRef create(const VboMeshRef& mesh, const GlslProgRef& program, const AttribMapping& mapping = {});

    Batch(const VboMeshRef& mesh, const GlslProgRef& program, const AttribMapping& mapping);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void draw(int32_t first = 0, int32_t count = -1);
    void drawInstanced(int32_t instanceCount);
    // Draws several ranges of the indices in one call: range i starts at
    // index firsts[i] and takes counts[i] of them.
    void drawRanges(const std::vector<int64_t>& firsts, const std::vector<int32_t>& counts);

    const GlslProgRef& getGlslProg() const { return program; }
    const VboMeshRef& getVboMesh() const { return mesh; }
    GLuint getVao() const { return vertexArray; }
    // Rebuilds the vertex array for another program (or after buffers were appended).
    void replaceGlslProg(const GlslProgRef& replacement);

private:
    void buildVao();
    template <typename Draw>
    void drawWith(Draw&& draw);

    VboMeshRef mesh;
    GlslProgRef program;
    AttribMapping mapping;
    GLuint vertexArray = 0;
};

} // namespace Kit::gl
