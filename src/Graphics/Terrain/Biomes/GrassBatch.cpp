/*
 * Scatters grass instances over a chunk and builds the meshes and batches that draw them. The list
 * from scatterGrass goes to makeGrassBatch, which uploads it as one buffer and joins it to a
 * shape's vertex buffers, so that a single instanced draw repeats the shape once per record. The
 * shape can be the blade from makeBladeMesh or another mesh with its own indices.
 */
#include "Graphics/Terrain/Biomes/GrassBatch.h"

#include "Graphics/Terrain/HaltonPoints.h"
#include "Util/Random.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <numbers>

namespace Graphics::Terrain::Biomes {

std::vector<GrassInstance> scatterGrass(glm::ivec2 chunkSize, int count) {
    std::vector<GrassInstance> instances;
    for (const glm::vec2 point : haltonPoints(2, 3, count)) {
        // Separate declarators run in order, so the four draws are taken as u1 to u4. Swapping
        // them would change every instance for a given engine state.
        const float u1 = Util::randomUnitFloat(), u2 = Util::randomUnitFloat(), u3 = Util::randomUnitFloat(),
                    u4 = Util::randomUnitFloat();
        const float turn = 2.0f * std::numbers::pi_v<float> * u3;
        // u2 nudges x and u1 nudges z. On a 128 by 128 chunk the point (0.5, 0.25) with u1 = 0.5
        // and u2 = 0.2 lands at (64.02, 32.05). The nudge is only added, so a point close to the
        // far edge can end slightly outside the chunk.
        instances.push_back({{float(chunkSize.x) * point.x + 0.1f * u2, float(chunkSize.y) * point.y + 0.1f * u1},
                             {std::sin(turn), std::cos(turn)},
                             0.2f * u4 - 0.1f});
    }
    return instances;
}

Kit::gl::BatchRef makeGrassBatch(const Kit::gl::VboMesh& shape, const std::vector<GrassInstance>& instances,
                                 const Kit::gl::GlslProgRef& program) {
    using Kit::geom::Attrib;
    auto buffer = Kit::gl::Vbo::create(GL_ARRAY_BUFFER, instances.size() * sizeof(GrassInstance), instances.data(),
                                       GL_STATIC_DRAW);
    Kit::geom::BufferLayout layout;
    // Stride and offsets (0, 8 and 16) come from the struct itself. The closing 1 is the divisor:
    // the attribute advances once per instance, not once per vertex.
    layout.append(Attrib::CUSTOM_0, 2, sizeof(GrassInstance), offsetof(GrassInstance, position), 1);
    layout.append(Attrib::CUSTOM_1, 2, sizeof(GrassInstance), offsetof(GrassInstance, yRotation), 1);
    layout.append(Attrib::CUSTOM_2, 1, sizeof(GrassInstance), offsetof(GrassInstance, heightVariation), 1);
    // The shape may be a shared model's; the instances go on a mesh of our own.
    auto mesh = Kit::gl::VboMesh::create(shape.getNumVertices(), shape.getPrimitive(),
                                         shape.getVertexArrayLayoutVbos(), shape.getNumIndices(),
                                         shape.getIndexDataType(), shape.getIndexVbo());
    mesh->appendVbo(layout, buffer);
    return Kit::gl::Batch::create(
        mesh, program,
        {{Attrib::CUSTOM_0, "position"}, {Attrib::CUSTOM_1, "yRotation"}, {Attrib::CUSTOM_2, "heightVariation"}});
}

Kit::gl::VboMeshRef makeBladeMesh(float height, float width) {
    using Kit::geom::Attrib;
    // Half the width goes to each side of x = 0, so the blade turns about its own middle. The
    // defaults give x = ±0.06 at y = 0 and y = 0.5, and the tip at y = 1.
    const float w = width / 2.0f, h = height;
    const std::vector<glm::vec3> positions{{w, 0, 0}, {-w, 0, 0}, {w, h / 2, 0}, {-w, h / 2, 0}, {0, h, 0}};
    const std::vector<glm::vec2> coordinates(positions.size(), glm::vec2(0.0f));
    // Tipped toward the viewer's side so both faces catch some sky.
    const std::vector<glm::vec3> normals(positions.size(), glm::normalize(glm::vec3(0.0f, 0.5f, 1.0f)));
    // As a strip, five indices make three triangles: 0-1-2 and 1-2-3 fill the lower half, 2-3-4
    // the tip. The positions must keep their right, left order for this.
    const std::vector<uint32_t> indices{0, 1, 2, 3, 4};
    auto layout = Kit::gl::VboMesh::Layout()
                      .usage(GL_STATIC_DRAW)
                      .attrib(Attrib::POSITION, 3)
                      .attrib(Attrib::TEX_COORD_0, 2)
                      .attrib(Attrib::NORMAL, 3);
    auto mesh = Kit::gl::VboMesh::create(uint32_t(positions.size()), GL_TRIANGLE_STRIP, {layout},
                                         uint32_t(indices.size()), GL_UNSIGNED_INT);
    // Each vector holds one entry per position, matching the vertex count the mesh was created
    // with.
    mesh->bufferAttrib(Attrib::POSITION, positions);
    mesh->bufferAttrib(Attrib::TEX_COORD_0, coordinates);
    mesh->bufferAttrib(Attrib::NORMAL, normals);
    mesh->bufferIndices(indices.size() * sizeof(uint32_t), indices.data());
    return mesh;
}

} // namespace Graphics::Terrain::Biomes
