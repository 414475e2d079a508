/*
 * Makes density meshes and keeps one set of view settings in step across them. The pool's own copy
 * is the template for new meshes, and each mesh holds a copy of its own, so every setter has to
 * change both.
 */
#include "Graphics/Terrain/DensityMeshPool.h"

#include "Graphics/Terrain/DensityMesh.h"

#include <utility>

namespace Graphics::Terrain {

DensityMeshPool::DensityMeshPool(glm::ivec2 size, std::string layerName, int32_t index, int32_t attributePosition,
                                 float maxValue)
    : MeshPool("density", size, MeshType::Grid) {
    // The data type and texture type keep their defaults until their setters are called.
    settings.layerName = std::move(layerName);
    settings.index = index;
    settings.attributePosition = attributePosition;
    settings.maxValue = maxValue;
}

std::shared_ptr<Mesh> DensityMeshPool::create(glm::ivec3 chunkPosition) {
    return std::make_shared<DensityMesh>(size, chunkPosition, 1, geometry, settings);
}

// The template changes first, for meshes made later. Free meshes are changed as well as used ones,
// since otherwise one taken up again would still show the old view.
void DensityMeshPool::forEachMesh(const std::function<void(DensitySettings&)>& change) {
    change(settings);
    for (const auto* list : {&usedMeshes, &freeMeshes})
        for (const auto& mesh : *list)
            if (auto* density = dynamic_cast<DensityMesh*>(mesh.get()))
                change(density->settings);
}

// The layer name and index count from a mesh's next texture request; the other settings go out as
// uniforms at its next draw.
void DensityMeshPool::setLayerName(const std::string& value) {
    forEachMesh([&](DensitySettings& s) { s.layerName = value; });
}

void DensityMeshPool::setIndex(int32_t value) {
    forEachMesh([&](DensitySettings& s) { s.index = value; });
}

void DensityMeshPool::setAttributePosition(int32_t value) {
    forEachMesh([&](DensitySettings& s) { s.attributePosition = value; });
}

void DensityMeshPool::setMaxValue(float value) {
    forEachMesh([&](DensitySettings& s) { s.maxValue = value; });
}

void DensityMeshPool::setDataType(int32_t value) {
    forEachMesh([&](DensitySettings& s) { s.dataType = value; });
}

void DensityMeshPool::setTextureType(int32_t value) {
    forEachMesh([&](DensitySettings& s) { s.textureType = value; });
}

} // namespace Graphics::Terrain
