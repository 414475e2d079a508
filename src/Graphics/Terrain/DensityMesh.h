#pragma once

#include "Graphics/Terrain/DensitySettings.h"
#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/VboMesh.h"

namespace Graphics::Terrain {

// One chunk of the density view: the surface coloured by one channel of any
// layer, for inspecting the simulation. Render thread only.
class DensityMesh : public Mesh {
public:
    DensityMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
                DensitySettings settings);

    void draw(const Lighting& lighting) override;
    std::vector<DataTextureRequest> dataTextureRequests() override;

    static constexpr size_t dataTextureCount = 3;

    Kit::gl::VboMeshRef geometry;
    Kit::gl::GlslProgRef program;
    DensitySettings settings;

private:
    void setUniforms(const Lighting& lighting);

    Kit::gl::BatchRef batch;
};

} // namespace Graphics::Terrain
