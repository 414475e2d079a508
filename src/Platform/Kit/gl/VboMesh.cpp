/*
 * Groups vertex buffers, their attribute layouts and an optional index buffer into one drawable
 * mesh. The create overloads allocate the buffers or adopt existing ones, and bufferAttrib and
 * bufferIndices fill them. buildVao then ties them to a program's inputs in the vertex array
 * object bound at that moment. The draw methods bind neither that object nor a program, so both
 * must be current; an index count above zero selects indexed drawing.
 */
#include "Platform/Kit/gl/VboMesh.h"

#include "Platform/Kit/gl/Exception.h"
#include "Platform/Kit/gl/GlslProg.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Kit::gl {

VboMesh::VboMesh(uint32_t vertexCount, GLenum primitive, uint32_t indexCount, GLenum indexType)
    : vertexCount(vertexCount), primitive(primitive), indexCount(indexCount), indexType(indexType) {
    // Index sizes are worked out below as 2 bytes for GL_UNSIGNED_SHORT and 4 otherwise, so no
    // other type may get through, even for a mesh without indices.
    if (indexType != GL_UNSIGNED_SHORT && indexType != GL_UNSIGNED_INT)
        throw Exception("indices are 16- or 32-bit unsigned integers");
}

VboMeshRef VboMesh::create(uint32_t vertexCount, GLenum primitive, const std::vector<Layout>& layouts,
                           uint32_t indexCount, GLenum indexType) {
    auto mesh = std::make_shared<VboMesh>(vertexCount, primitive, indexCount, indexType);
    for (const auto& layout : layouts) {
        // Each layout gets one buffer with its attributes in consecutive blocks, not interleaved.
        // For 100 vertices, 3 floats and then 2 floats put the second block at byte 1200 and make
        // the buffer 2000 bytes.
        geom::BufferLayout bufferLayout;
        size_t offset = 0;
        for (const auto& [semantic, dims] : layout.getAttribs()) {
            // A stride of 0 means tightly packed; buildVao turns it into the real byte count.
            bufferLayout.append(semantic, dims, 0, offset);
            offset += size_t(dims) * sizeof(float) * vertexCount;
        }
        mesh->buffers.emplace_back(bufferLayout, Vbo::create(GL_ARRAY_BUFFER, offset, nullptr, layout.getUsage()));
    }
    if (indexCount > 0) {
        const size_t indexBytes = indexType == GL_UNSIGNED_SHORT ? 2 : 4;
        mesh->indices = Vbo::create(GL_ELEMENT_ARRAY_BUFFER, indexBytes * indexCount);
    }
    return mesh;
}

VboMeshRef VboMesh::create(uint32_t vertexCount, GLenum primitive,
                           const std::vector<std::pair<geom::BufferLayout, VboRef>>& vertexBuffers,
                           uint32_t indexCount, GLenum indexType, const VboRef& indices) {
    auto mesh = std::make_shared<VboMesh>(vertexCount, primitive, indexCount, indexType);
    // The mesh shares ownership of these buffers. Counts and layouts are taken as given and not
    // compared with the buffer sizes.
    mesh->buffers = vertexBuffers;
    mesh->indices = indices;
    if (indexCount > 0 && !indices)
        throw Exception("a mesh with indices needs an index buffer");
    return mesh;
}

void VboMesh::bufferAttrib(geom::Attrib semantic, size_t bytes, const void* data) {
    for (const auto& [layout, buffer] : buffers)
        for (const auto& attrib : layout.getAttribs())
            if (attrib.semantic == semantic) {
                // Writes one contiguous run from the attribute's offset into the first match. The
                // size check covers the whole buffer, so in a block layout the caller keeps bytes
                // within the attribute's own block.
                buffer->bufferSubData(attrib.offset, bytes, data);
                return;
            }
    throw Exception("the mesh has no " + geom::attribToString(semantic) + " attribute");
}

void VboMesh::bufferIndices(size_t bytes, const void* data) {
    if (!indices)
        throw Exception("the mesh has no index buffer");
    indices->bufferSubData(0, bytes, data);
}

// A vertex array object built earlier does not include the added buffer until buildVao runs again.
void VboMesh::appendVbo(const geom::BufferLayout& layout, const VboRef& buffer) { buffers.emplace_back(layout, buffer); }

bool VboMesh::hasAttrib(geom::Attrib semantic) const {
    for (const auto& [layout, buffer] : buffers)
        for (const auto& attrib : layout.getAttribs())
            if (attrib.semantic == semantic)
                return true;
    return false;
}

void VboMesh::buildVao(const GlslProg& program, const AttribMapping& mapping) const {
    for (const auto& [layout, buffer] : buffers) {
        // glVertexAttribPointer records the buffer bound at the time of the call, so this bind
        // must come before the attributes.
        glBindBuffer(GL_ARRAY_BUFFER, buffer->getId());
        for (const auto& attrib : layout.getAttribs()) {
            // A name in the mapping takes precedence over the program's own location for the
            // semantic.
            const auto named = mapping.find(attrib.semantic);
            const int location = named != mapping.end() ? program.getAttribLocation(named->second)
                                                        : program.getAttribSemanticLocation(attrib.semantic);
            // The program does not use this attribute, so it is left out.
            if (location < 0)
                continue;
            // Wide attributes (matrices) fill consecutive locations of up to four floats.
            const int columns = attrib.dims > 4 ? (attrib.dims + 3) / 4 : 1;
            // A 3 x 3 matrix of 9 floats gives 3 columns of 3, at byte offsets 0, 12 and 24 in
            // three consecutive locations. 16 floats give 4 columns of 4.
            const int columnDims = attrib.dims > 4 ? attrib.dims / columns : attrib.dims;
            const size_t stride = attrib.stride ? attrib.stride : attrib.dims * sizeof(float);
            for (int column = 0; column < columns; ++column) {
                const GLuint slot = GLuint(location + column);
                glEnableVertexAttribArray(slot);
                glVertexAttribPointer(slot, columnDims, GL_FLOAT, GL_FALSE, GLsizei(stride),
                                      reinterpret_cast<const void*>(attrib.offset + column * columnDims * sizeof(float)));
                // A divisor of 0 advances the attribute per vertex, a higher one once per that
                // many instances.
                glVertexAttribDivisor(slot, attrib.instanceDivisor);
            }
        }
    }
    // The attributes keep their buffers after this unbind. The index buffer binding belongs to the
    // vertex array object itself, so it has to stay bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (indices)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->getId());
}

void VboMesh::drawImpl(int32_t first, int32_t count) const {
    if (indexCount > 0) {
        // A negative count means everything from first to the end: 36 indices with first 6 draw
        // 30, starting at byte 12 when indices are 16-bit.
        const int32_t total = count < 0 ? int32_t(indexCount) - first : count;
        const size_t indexBytes = indexType == GL_UNSIGNED_SHORT ? 2 : 4;
        glDrawElements(primitive, total, indexType, reinterpret_cast<const void*>(first * indexBytes));
    } else {
        glDrawArrays(primitive, first, count < 0 ? int32_t(vertexCount) - first : count);
    }
}

void VboMesh::drawRangesImpl(const std::vector<int64_t>& firsts, const std::vector<int32_t>& counts) const {
    // Ranges are pairs, so surplus entries in the longer list are ignored. A mesh without indices
    // draws nothing here.
    const std::size_t ranges = std::min(firsts.size(), counts.size());
    if (indexCount == 0 || ranges == 0)
        return;
    const int64_t indexBytes = indexType == GL_UNSIGNED_SHORT ? 2 : 4;
    std::vector<const void*> offsets(ranges);
    // GL takes byte offsets into the index buffer, passed as pointers.
    for (std::size_t i = 0; i < ranges; ++i)
        offsets[i] = reinterpret_cast<const void*>(firsts[i] * indexBytes);
    glMultiDrawElements(primitive, counts.data(), indexType, offsets.data(), GLsizei(ranges));
}

void VboMesh::drawInstancedImpl(int32_t instanceCount) const {
    // Each instance draws the whole mesh; the null pointer is offset 0 in the bound index buffer.
    if (indexCount > 0)
        glDrawElementsInstanced(primitive, GLsizei(indexCount), indexType, nullptr, instanceCount);
    else
        glDrawArraysInstanced(primitive, 0, GLsizei(vertexCount), instanceCount);
}

} // namespace Kit::gl
