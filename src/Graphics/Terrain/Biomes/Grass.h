#pragma once

#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"

#include <cstdint>

namespace Graphics::Terrain::Biomes {

// Grass of one chunk: the first n instances of one process-wide batch of
// blades, n falling with the chunk's distance so the grass thins evenly.
// The program decides from the chunk's "plants" and "biome" texels which
// blades show. Render thread only.
class Grass : public Mesh {
public:
    Grass(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, DataTextureProvider* displayManager);

    // Grass draws through the layer's passes only.
    void draw(const Lighting&) override {}
    void beginDraw(const Lighting& lighting) override;
    void drawChunk(const Lighting& lighting) override;
    void endDraw() override;
    std::vector<DataTextureRequest> dataTextureRequests() override;

    // Instances to draw at the chunk's view distance: the square of the share
    // of the fade-out start left, times the maximum, kept within 1 and the
    // maximum less one. A start of 0 or below leaves a single instance.
    virtual int detailCount() const;
    void setTransitionOut(float start, float length);

    // The kind's batch, built by the first call with that call's chunk size
    // and count and handed to every later caller.
    static Kit::gl::BatchRef grassBatch(glm::ivec2 chunkSize, const Kit::gl::GlslProgRef& program, int count);

    static constexpr int grassInstances = 32768;

    DataTextureProvider* displayManager;
    int32_t actualResolution;
    bool cullFaces = true;
    bool calculateDiffuse = false;
    bool scaleSize = true;
    int32_t biomeAttribute = 0;
    Kit::gl::BatchRef batch;
    int32_t maximumCount = grassInstances;
    Kit::gl::GlslProgRef program;

private:
    void setPassUniforms();
};

} // namespace Graphics::Terrain::Biomes
