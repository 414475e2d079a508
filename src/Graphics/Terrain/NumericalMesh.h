#pragma once

#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/VboMesh.h"

#include <string>

namespace Graphics::Terrain {

class DataTextureProvider;

// One chunk of the numbers view: the value of a chosen layer, row and
// channel written in digits over every grid point, seen through the terrain.
// Render thread only.
class NumericalMesh : public Mesh {
public:
    NumericalMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
                  DataTextureProvider* displayManager, std::string layerName, int32_t row, int32_t attribute);

    void draw(const Lighting& lighting) override;
    std::vector<DataTextureRequest> dataTextureRequests() override;

    static constexpr size_t dataTextureCount = 3;

    Kit::gl::VboMeshRef geometry;
    Kit::gl::GlslProgRef program;
    Kit::gl::Texture2dRef fontTexture;
    DataTextureProvider* displayManager;
    std::string layerName;
    int32_t row;
    int32_t dataAttribute;

private:
    void setUniforms(const Lighting& lighting);

    Kit::gl::BatchRef batch;
};

} // namespace Graphics::Terrain
