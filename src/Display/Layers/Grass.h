#pragma once

#include "Display/Layers/Layer.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Biomes/Formats.h"
#include "Util/PerformanceSettings.h"

namespace Display::Layers {

// Grass or marsh grass, drawn only near cells the biomes give enough of it.
// Until the display manager's first grass array arrives every chunk passes.
class Grass : public Layer {
public:
    using GrassData = Simulation::Data::Array2D<Simulation::Data::Layers::Biomes::BiomeGrassFormat>;
    // The least amount of a sampled cell that shows a chunk's grass.
    static constexpr int minimumAmount = 12;

    Grass(std::string name, glm::ivec2 chunkSize, Graphics::Terrain::DataTextureProvider* provider,
          const Util::PerformanceSettings& settings)
        : Layer(std::move(name), chunkSize, provider), settings(settings) {}

    void prepareChunk(Chunk& chunk, const Graphics::Lighting& lighting) override;
    bool isChunkVisible(const Chunk& chunk) const override;
    // Not owned: the manager moves each answer into the same array.
    void setGrassData(const GrassData* data) { grassData = data; }

    const Util::PerformanceSettings& settings;
    const GrassData* grassData = nullptr;
    bool marshGrass = false;
};

} // namespace Display::Layers
