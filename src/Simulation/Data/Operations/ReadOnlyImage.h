#pragma once

namespace Simulation::Data::Layers {
class Layer;
}

namespace Simulation::Data::Operations {

// Binds a row of the layer's current buffer, the one its sampler reads, to an
// image unit for loads only, in the row's own format. A pass that reads many
// texels a cell loads them through the image: on a software rasteriser an
// image load costs a fraction of a sampler fetch. The row stays bound as a
// sampler too; the program names the unit itself.
void bindReadOnlyImage(const Layers::Layer& layer, int row, unsigned unit);

} // namespace Simulation::Data::Operations
