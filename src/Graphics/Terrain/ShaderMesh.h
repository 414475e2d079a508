#pragma once

#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/VboMesh.h"

#include <functional>
#include <string>
#include <vector>

namespace Graphics::Terrain {

// A chunk of a display layer that needs no code of its own: the layer names
// a fragment shader, extra data textures, a height mode and a function for
// its own uniforms, and the mesh draws the chunk grid with every data texture
// bound as "data1", "data2", … on units 0, 1, …. Render thread only.
class ShaderMesh : public Mesh {
public:
    using UniformSetter = std::function<void(const Kit::gl::GlslProgRef&)>;

    ShaderMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
               const std::vector<DataTextureRequest>& extraRequests, const std::string& fragmentShader,
               UniformSetter uniformSetter);

    void draw(const Lighting& lighting) override;
    std::vector<DataTextureRequest> dataTextureRequests() override;

    // "water", "waterOffset" and "lava" come before the layer's own.
    static constexpr size_t defaultRequestCount = 3;

    Kit::gl::VboMeshRef geometry;
    Kit::gl::GlslProgRef program;
    std::vector<DataTextureRequest> requests;
    UniformSetter uniformSetter;
    int32_t heightMode = 0;

private:
    // Binds every answer's texture and names its unit; false when one lacks it.
    bool bindDataTextures();
    void unbindDataTextures();
    void setUniforms(const Lighting& lighting);

    Kit::gl::BatchRef batch;
};

} // namespace Graphics::Terrain
