#pragma once

#include "Platform/Kit/geom/Attrib.h"
#include "Platform/Kit/geom/BufferLayout.h"
#include "Platform/Kit/gl/GlTypes.h"
#include "Platform/Kit/gl/Vbo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kit::gl {

class GlslProg;
class VboMesh;
using VboMeshRef = std::shared_ptr<VboMesh>;

// Which attribute name of a program receives a semantic, where the program
// does not use the kit's default names.
using AttribMapping = std::map<geom::Attrib, std::string>;

// Vertex buffers with their layouts, an optional index buffer and the
// primitive they draw. Buffers appended later (instance data) are used by
// every vertex array built afterwards.
class VboMesh {
public:
    // A buffer for one or more attributes to be made by `create`.
    class Layout {
    public:
        Layout& usage(GLenum value) { bufferUsage = value; return *this; }
        // Attributes are packed one after the other: non-interleaved, each
        // taking its own block of the buffer.
        Layout& attrib(geom::Attrib semantic, uint8_t dims) { attribs.emplace_back(semantic, dims); return *this; }
        GLenum getUsage() const { return bufferUsage; }
        const std::vector<std::pair<geom::Attrib, uint8_t>>& getAttribs() const { return attribs; }

    private:
        GLenum bufferUsage = 0x88E4; // GL_STATIC_DRAW
        std::vector<std::pair<geom::Attrib, uint8_t>> attribs;
    };

    // Empty buffers sized for `vertexCount` vertices and `indexCount` indices of
    // `indexType` (GL_UNSIGNED_SHORT or GL_UNSIGNED_INT); fill them with
    // bufferAttrib and bufferIndices.
    static VboMeshRef create(uint32_t vertexCount, GLenum primitive, const std::vector<Layout>& layouts,
                             uint32_t indexCount = 0, GLenum indexType = 0x1405 /* GL_UNSIGNED_INT */);
    // Existing buffers with their layouts.
    static VboMeshRef create(uint32_t vertexCount, GLenum primitive,
                             const std::vector<std::pair<geom::BufferLayout, VboRef>>& vertexBuffers,
                             uint32_t indexCount = 0, GLenum indexType = 0x1405, const VboRef& indices = nullptr);

    VboMesh(uint32_t vertexCount, GLenum primitive, uint32_t indexCount, GLenum indexType);

    // Writes a semantic's data into its buffer; more bytes than it holds are refused.
    void bufferAttrib(geom::Attrib semantic, size_t bytes, const void* data);
    template <typename T>
    void bufferAttrib(geom::Attrib semantic, const std::vector<T>& data) {
        bufferAttrib(semantic, data.size() * sizeof(T), data.data());
    }
    void bufferIndices(size_t bytes, const void* data);
    void appendVbo(const geom::BufferLayout& layout, const VboRef& buffer);

    uint32_t getNumVertices() const { return vertexCount; }
    uint32_t getNumIndices() const { return indexCount; }
    GLenum getPrimitive() const { return primitive; }
    GLenum getIndexDataType() const { return indexType; }
    const VboRef& getIndexVbo() const { return indices; }
    const std::vector<std::pair<geom::BufferLayout, VboRef>>& getVertexArrayLayoutVbos() const { return buffers; }
    bool hasAttrib(geom::Attrib semantic) const;

    // Records the buffers into the bound vertex array at the program's
    // locations; attributes the program lacks are left out.
    void buildVao(const GlslProg& program, const AttribMapping& mapping = {}) const;
    // Draws with the bound vertex array and program.
    void drawImpl(int32_t first = 0, int32_t count = -1) const;
    void drawInstancedImpl(int32_t instanceCount) const;
    // Indexed meshes only.
    void drawRangesImpl(const std::vector<int64_t>& firsts, const std::vector<int32_t>& counts) const;

private:
    uint32_t vertexCount;
    GLenum primitive;
    uint32_t indexCount;
    GLenum indexType;
    std::vector<std::pair<geom::BufferLayout, VboRef>> buffers;
    VboRef indices;
};

} // namespace Kit::gl
