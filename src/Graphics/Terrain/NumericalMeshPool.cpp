/*
 * Makes number meshes over one shared point geometry and keeps their layer, row and attribute
 * equal to the pool's. Each setter stores the value for meshes created later, then writes it into
 * those already made.
 */
#include "Graphics/Terrain/NumericalMeshPool.h"

#include "Graphics/Terrain/NumericalMesh.h"

#include <utility>

namespace Graphics::Terrain {

NumericalMeshPool::NumericalMeshPool(glm::ivec2 size, DataTextureProvider* displayManager, std::string layerName,
                                     int32_t row, int32_t attribute)
    : MeshPool("numerical", size, MeshType::Points), displayManager(displayManager),
      layerName(std::move(layerName)), row(row), attribute(attribute) {}

// Resolution 1 is a starting value that getMesh replaces at hand-out.
std::shared_ptr<Mesh> NumericalMeshPool::create(glm::ivec3 chunkPosition) {
    return std::make_shared<NumericalMesh>(size, chunkPosition, 1, geometry, displayManager, layerName, row,
                                           attribute);
}

// Walks both lists because a free mesh keeps its settings when reused: getMesh doesn't set layer,
// row or attribute again.
void NumericalMeshPool::forEachMesh(const std::function<void(NumericalMesh&)>& change) {
    for (const auto* list : {&usedMeshes, &freeMeshes})
        for (const auto& mesh : *list)
            if (auto* numerical = dynamic_cast<NumericalMesh*>(mesh.get()))
                change(*numerical);
}

void NumericalMeshPool::setLayerName(const std::string& value) {
    layerName = value;
    forEachMesh([&](NumericalMesh& mesh) { mesh.layerName = value; });
}

void NumericalMeshPool::setRow(int32_t value) {
    row = value;
    forEachMesh([&](NumericalMesh& mesh) { mesh.row = value; });
}

void NumericalMeshPool::setAttribute(int32_t value) {
    attribute = value;
    forEachMesh([&](NumericalMesh& mesh) { mesh.dataAttribute = value; });
}

} // namespace Graphics::Terrain
