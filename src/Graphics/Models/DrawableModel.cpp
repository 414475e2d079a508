/*
 * Puts a ModelData on the graphics card and keeps what drawing needs afterwards. The constructor
 * first lists one buffer layout per attribute, then creates the mesh, then fills the buffers. The
 * same flags, animated and hasAmbientOcclusion, steer both the list and the filling, so an
 * optional attribute has to be added in both places.
 */
#include "Graphics/Models/DrawableModel.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include <algorithm>

namespace Graphics::Models {

namespace {

using Kit::geom::Attrib;
using Layout = Kit::gl::VboMesh::Layout;

Layout layout(Attrib attrib, uint8_t components) { return Layout().usage(GL_STATIC_DRAW).attrib(attrib, components); }

template <typename T>
void upload(Kit::gl::VboMesh& mesh, Attrib attrib, const std::vector<T>& values, size_t vertexCount) {
    // A stream shorter than the positions fills what it has; a longer one is cut.
    const size_t count = std::min(values.size(), vertexCount);
    // With 100 positions, 120 normals send only 100 and 80 send 80. An empty list sends nothing,
    // though its attribute remains part of the mesh.
    if (count > 0)
        mesh.bufferAttrib(attrib, count * sizeof(T), values.data());
}

} // namespace

DrawableModel::DrawableModel(const ModelData& model) {
    const bool animated = model.animations.animated;
    std::vector<Layout> layouts = {layout(Attrib::POSITION, 3), layout(Attrib::TEX_COORD_0, 2),
                                   layout(Attrib::NORMAL, 3), layout(Attrib::COLOR, 3)};
    if (animated) {
        layouts.push_back(layout(Attrib::BONE_WEIGHT, 4));
        layouts.push_back(layout(Attrib::BONE_INDEX, 4));
    }
    if (model.hasAmbientOcclusion)
        layouts.push_back(layout(Attrib::TEX_COORD_1, 2));

    // The number of positions fixes the vertex count of the mesh, and upload fits the other
    // attributes to it.
    const size_t vertices = model.positions.size();
    mesh = Kit::gl::VboMesh::create(uint32_t(vertices), GL_TRIANGLES, layouts, uint32_t(model.indices.size()),
                                    GL_UNSIGNED_INT);
    if (!model.indices.empty())
        mesh->bufferIndices(model.indices.size() * sizeof(uint32_t), model.indices.data());
    upload(*mesh, Attrib::POSITION, model.positions, vertices);
    upload(*mesh, Attrib::TEX_COORD_0, model.texCoords, vertices);
    upload(*mesh, Attrib::NORMAL, model.normals, vertices);
    upload(*mesh, Attrib::COLOR, model.colours, vertices);
    if (animated) {
        upload(*mesh, Attrib::BONE_WEIGHT, model.boneWeights, vertices);
        upload(*mesh, Attrib::BONE_INDEX, model.boneIndices, vertices);
    }
    if (model.hasAmbientOcclusion)
        upload(*mesh, Attrib::TEX_COORD_1, model.aoTexCoords, vertices);

    texture = model.texture;
    reservedValue = model.reservedValue;
    animations = model.animations;
    hasAmbientOcclusion = model.hasAmbientOcclusion;
    meshCount = model.meshCount;
    // The length is measured from the origin, not from the middle of the model: a farthest vertex
    // at (3, 4, 0) gives 5. A model without positions keeps 0.
    for (const glm::vec3& position : model.positions)
        radius = std::max(radius, glm::length(position));
    if (model.emissive)
        emissiveTexture = model.emissive->texture;
    if (model.hasAmbientOcclusion)
        ambientOcclusion = model.ambientOcclusion;
}

} // namespace Graphics::Models
