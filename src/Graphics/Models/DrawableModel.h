#pragma once

#include "Graphics/Models/ModelData.h"

#include "Platform/Kit/gl/VboMesh.h"

#include <optional>

namespace Graphics::Models {

// A model on the graphics card. Copies share the buffers and textures;
// every construction makes new buffers, so callers that draw many copies ask once.
class DrawableModel {
public:
    explicit DrawableModel(const ModelData& model);

    // One static buffer per attribute; 32-bit indices; triangles.
    Kit::gl::VboMeshRef mesh;
    Kit::gl::Texture2dRef texture;
    Kit::gl::Texture2dRef emissiveTexture;
    std::optional<Textures::TextureReference> ambientOcclusion;
    int32_t reservedValue = 0;
    ModelAnimationSet animations;
    bool hasAmbientOcclusion = false;
    int32_t meshCount = 0;
    // The farthest vertex from the model's origin, unposed.
    float radius = 0.0f;
};

} // namespace Graphics::Models
