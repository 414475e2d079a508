#pragma once

#include "Simulation/Data/LayerLookup.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace Kit::gl {
class TextureBase;
}

namespace Simulation::Data::Stores {

// How stores, operations and generators reach the layers of other stores by
// name, without holding those stores. The update service implements it.
class Manager {
public:
    // Brings the layer up to date now, running whatever it waits for; throws
    // when it still cannot be had. For set-up paths, not the frame loop.
    virtual std::shared_ptr<Layers::Layer> findOrUpdateSync(const std::string& name, int resolution,
                                                            glm::ivec2 offset) = 0;
    // The layer as it is, stale or absent, with what it waits for; runs nothing.
    virtual LayerLookup findLayer(const std::string& name, int resolution, glm::ivec2 offset) = 0;
    // A texture registered by name beside the stores, or null.
    virtual std::shared_ptr<Kit::gl::TextureBase> findNamedLayer(const std::string& name) = 0;

protected:
    ~Manager() = default;
};

} // namespace Simulation::Data::Stores
