/*
 * Builds a flat chunk grid in one of four vertex layouts and recycles the meshes drawn with it.
 * The constructor picks the layout. getMesh then moves a mesh from the free list to the used list,
 * or asks the subclass's create for one when none is free, and release moves it back. Pool
 * settings such as heightResolution are copied at hand-out, so a later change reaches a mesh at
 * its next getMesh.
 */
#include "Graphics/Terrain/MeshPool.h"

#include "Util/Assert.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Graphics::Terrain {

namespace {

template <typename Index>
Kit::gl::VboMeshRef makeGeometry(GLenum primitive, const std::vector<glm::vec3>& vertices,
                                 const std::vector<Index>& indices) {
    const GLenum indexType = sizeof(Index) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    auto layout = Kit::gl::VboMesh::Layout().usage(GL_STATIC_DRAW).attrib(Kit::geom::Attrib::POSITION, 3);
    auto mesh = Kit::gl::VboMesh::create(uint32_t(vertices.size()), primitive, {layout}, uint32_t(indices.size()),
                                         indexType);
    // A size without cells or points still yields a mesh, with zero counts and no upload.
    if (!vertices.empty())
        mesh->bufferAttrib(Kit::geom::Attrib::POSITION, vertices);
    if (!indices.empty())
        mesh->bufferIndices(indices.size() * sizeof(Index), indices.data());
    return mesh;
}

// Every grid point, z outer and x inner.
std::vector<glm::vec3> gridPoints(glm::ivec2 size, int copies) {
    std::vector<glm::vec3> points;
    // Clamped because a negative product would become a huge size_t.
    points.reserve(size_t(std::max(0, size.x * size.y * copies)));
    // Point (x, z) starts at vertex (z * size.x + x) * copies, and its copies are adjacent; the
    // index builders below rely on this order.
    for (int z = 0; z < size.y; ++z)
        for (int x = 0; x < size.x; ++x)
            for (int k = 0; k < copies; ++k)
                points.emplace_back(float(x), 0.0f, float(z));
    return points;
}

std::vector<uint32_t> sequence(size_t count) {
    std::vector<uint32_t> indices(count);
    for (size_t i = 0; i < count; ++i)
        indices[i] = uint32_t(i);
    return indices;
}

} // namespace

// The geometry exists before a subclass's create can run. Preallocating is a separate call because
// the subclass part isn't constructed yet here.
MeshPool::MeshPool(std::string name, glm::ivec2 size, MeshType meshType)
    : name(std::move(name)), size(size), textureSet(Textures::TextureSet::makeDefault()), meshType(meshType) {
    switch (meshType) {
    case MeshType::Points: geometry = buildPointGeometry(size); break;
    case MeshType::Grid: geometry = buildGridGeometry(size); break;
    case MeshType::IndexedGrid:
        geometry = buildIndexedGridGeometry(size);
        cellDiagonals = std::make_shared<CellDiagonals>();
        break;
    case MeshType::Quads: geometry = buildQuadGeometry(size); break;
    default: DH_ASSERT(false, "MeshType not recognised");
    }
}

std::shared_ptr<Mesh> MeshPool::getMesh(glm::ivec2 requested, glm::ivec3 chunkPosition, int32_t resolution) {
    DH_REQUIRE(requested == size, "dimensions do not match");
    std::shared_ptr<Mesh> mesh;
    if (freeMeshes.empty()) {
        mesh = create(chunkPosition);
        usedMeshes.push_back(mesh);
        mesh->setResolution(resolution);
        mesh->heightResolution = heightResolution;
        mesh->matchCoarserEdges = matchCoarserEdges;
        mesh->cellDiagonals = cellDiagonals;
        return mesh;
    }
    // The longest idle mesh goes first, since release appends at the back. It still carries its
    // last chunk's values, so all of them are written again.
    mesh = freeMeshes.front();
    freeMeshes.erase(freeMeshes.begin());
    mesh->chunkPosition = chunkPosition;
    mesh->setResolution(resolution);
    mesh->heightResolution = heightResolution;
    mesh->matchCoarserEdges = matchCoarserEdges;
    mesh->cellDiagonals = cellDiagonals;
    usedMeshes.push_back(mesh);
    return mesh;
}

void MeshPool::release(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh)
        return;
    // The reference may point into usedMeshes itself, so the mesh is copied to the free list and
    // changed before the erase shifts that list.
    freeMeshes.push_back(mesh);
    mesh->transitionEnabled = false;
    const auto used = std::find(usedMeshes.begin(), usedMeshes.end(), mesh);
    if (used != usedMeshes.end())
        usedMeshes.erase(used);
}

// The zero position is a placeholder; getMesh sets the real one along with the pool's settings.
void MeshPool::preallocate(int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        freeMeshes.push_back(create(glm::ivec3(0)));
}

// Indices are 16-bit, so size.x * size.y may be at most 65536 for each point to have its own
// index.
Kit::gl::VboMeshRef MeshPool::buildPointGeometry(glm::ivec2 size) {
    const auto points = gridPoints(size, 1);
    std::vector<uint16_t> indices(points.size());
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i);
    return makeGeometry(GL_POINTS, points, indices);
}

Kit::gl::VboMeshRef MeshPool::buildGridGeometry(glm::ivec2 size) {
    std::vector<glm::vec3> vertices;
    // A grid has one cell fewer than points each way: 3 x 3 points give 4 cells and 24 vertices.
    const int cellsX = std::max(0, size.x - 1), cellsZ = std::max(0, size.y - 1);
    vertices.reserve(size_t(6 * cellsX * cellsZ));
    for (int z = 0; z < cellsZ; ++z)
        for (int x = 0; x < cellsX; ++x) {
            const float x0 = float(x), x1 = float(x + 1), z0 = float(z), z1 = float(z + 1);
            // Both triangles share the built diagonal (x+1, z)-(x, z+1).
            vertices.insert(vertices.end(), {{x0, 0, z0}, {x1, 0, z0}, {x0, 0, z1},
                                             {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}});
        }
    // Index i names vertex i, which keeps the shader's vertex number in step with the six-per-cell
    // order.
    return makeGeometry(GL_TRIANGLES, vertices, sequence(vertices.size()));
}

Kit::gl::VboMeshRef MeshPool::buildIndexedGridGeometry(glm::ivec2 size) {
    std::vector<uint32_t> indices;
    for (int z = 0; z + 1 < size.y; ++z)
        for (int x = 0; x + 1 < size.x; ++x) {
            // g is the cell's near corner and a the one a row further. With size.x = 3, cell (1,
            // 1) has g = 4 and a = 7, giving triangles 4, 5, 7 and 5, 8, 7.
            const uint32_t g = uint32_t(z * size.x + x), a = g + uint32_t(size.x);
            indices.insert(indices.end(), {g, g + 1, a, g + 1, a + 1, a});
        }
    return makeGeometry(GL_TRIANGLES, gridPoints(size, 1), indices);
}

Kit::gl::VboMeshRef MeshPool::buildQuadGeometry(glm::ivec2 size) {
    const auto vertices = gridPoints(size, 4);
    std::vector<uint32_t> indices;
    indices.reserve(vertices.size() / 4 * 6);
    // Point 1's copies are vertices 4 to 7, giving 4, 5, 6 and 5, 7, 6. Both triangles have no
    // area until the shader moves the copies apart.
    for (uint32_t g = 0; g < vertices.size(); g += 4)
        indices.insert(indices.end(), {g, g + 1, g + 2, g + 1, g + 3, g + 2});
    return makeGeometry(GL_TRIANGLES, vertices, indices);
}

} // namespace Graphics::Terrain
