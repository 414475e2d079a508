#pragma once

#include "Graphics/Terrain/CellDiagonals.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Terrain/MeshType.h"
#include "Graphics/Textures/TextureSet.h"

#include "Platform/Kit/gl/VboMesh.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Graphics::Terrain {

// The meshes of one terrain layer kind: one shared geometry, and every mesh
// it ever made kept in exactly one of its two lists, so chunks coming and
// going cost no buffer uploads. Render thread only.
class MeshPool {
public:
    MeshPool(std::string name, glm::ivec2 size, MeshType meshType);
    virtual std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) = 0;
    virtual ~MeshPool() = default;
    MeshPool(const MeshPool&) = delete;
    MeshPool& operator=(const MeshPool&) = delete;

    // Throws "dimensions do not match" for a size other than the pool's,
    // handing nothing out.
    std::shared_ptr<Mesh> getMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution);
    void release(const std::shared_ptr<Mesh>& mesh);
    void preallocate(int32_t count);

    static Kit::gl::VboMeshRef buildPointGeometry(glm::ivec2 size);
    static Kit::gl::VboMeshRef buildGridGeometry(glm::ivec2 size);
    static Kit::gl::VboMeshRef buildIndexedGridGeometry(glm::ivec2 size);
    static Kit::gl::VboMeshRef buildQuadGeometry(glm::ivec2 size);

    std::string name;
    glm::ivec2 size;
    Textures::TextureSet textureSet;
    // Handed to every mesh it gives out (see Mesh).
    int32_t heightResolution = 0;
    bool matchCoarserEdges = false;
    std::vector<std::shared_ptr<Mesh>> usedMeshes;
    std::vector<std::shared_ptr<Mesh>> freeMeshes;
    Kit::gl::VboMeshRef geometry;
    MeshType meshType;
    // The cells' index lists of an indexed grid's meshes (null for the other
    // kinds).
    std::shared_ptr<CellDiagonals> cellDiagonals;
};

} // namespace Graphics::Terrain
