#pragma once

namespace Display::Layers {
class Layer;
}
namespace Simulation::Worlds {
class World;
}

namespace Graphics::GUI::Interfaces::Debug {

// What a numbers or density layer shows: which store, row and channel, and
// for density its scale and texel form. Draws nothing for other layers.
void drawLayerDataEditor(::Display::Layers::Layer& layer, Simulation::Worlds::World& world);

} // namespace Graphics::GUI::Interfaces::Debug
