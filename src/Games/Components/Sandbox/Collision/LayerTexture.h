#pragma once

#include "Graphics/Terrain/DataTexture.h"

namespace Simulation::Data::Layers {
class Layer;
}

namespace Games::Components::Sandbox::Collision {

// One row of the collision layer's current buffer as the plate meshes read
// it; empty for a row the layer lacks.
Graphics::Terrain::DataTexture layerTexture(const Simulation::Data::Layers::Layer& layer, int row);

} // namespace Games::Components::Sandbox::Collision
