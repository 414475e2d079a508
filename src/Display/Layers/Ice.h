#pragma once

#include "Display/Layers/Layer.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"

namespace Display::Layers {

// Ice, drawn only over chunks whose activation element is marked active.
// Until the display manager's first activation array arrives every chunk
// passes.
class Ice : public Layer {
public:
    using Activation = Simulation::Data::Array2D<Simulation::Data::Layers::IceActivationFormat>;
    static constexpr unsigned char active = 255;

    using Layer::Layer;

    bool isChunkVisible(const Chunk& chunk) const override;
    // Not owned: the manager moves each answer into the same array.
    void setActivation(const Activation* data) { activation = data; }

    const Activation* activation = nullptr;
};

} // namespace Display::Layers
