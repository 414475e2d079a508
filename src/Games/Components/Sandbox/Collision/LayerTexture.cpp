/*
 * Looks up one texture of a layer's GPU data and pairs it with the layer's own offset, size and
 * resolution.
 */
#include "Games/Components/Sandbox/Collision/LayerTexture.h"

#include "Simulation/Data/GPUData.h"
#include "Simulation/Data/Layers/Layer.h"

namespace Games::Components::Sandbox::Collision {

Graphics::Terrain::DataTexture layerTexture(const Simulation::Data::Layers::Layer& layer, int row) {
    Graphics::Terrain::DataTexture answer;
    const auto data = layer.getGPUData();
    // With two textures, rows 0 and 1 pass, while row 2 gets the default-made answer.
    if (!data || row < 0 || size_t(row) >= data->textures.size())
        return answer;
    answer.texture = data->textures[size_t(row)].texture;
    answer.offset = layer.offset;
    answer.size = layer.size;
    answer.resolution = layer.resolution;
    return answer;
}

} // namespace Games::Components::Sandbox::Collision
