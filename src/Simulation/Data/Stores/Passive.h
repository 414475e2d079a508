#pragma once

#include "Simulation/Data/Stores/SingleChunk.h"
#include "Simulation/Data/Stores/Store.h"

#include <epoxy/gl.h>

#include <string>

namespace Simulation::Data::Stores {

// A store that runs no pass of its own: its layer is written by the world
// generator or by the passes of other stores that bind it. An update hands
// back the entry's own layer when `Returns` is set, else nothing at all.
// With a chunk text the store holds only chunk (0, 0).
template <typename LayerClass, bool Returns>
class Passive : public Store {
public:
    Passive(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size, std::string name,
            const char* singleChunkText = nullptr, int componentCount = 1, GLenum internalFormat = GL_RGBA32F)
        : Store(manager, minResolution, maxResolution, size, std::move(name), componentCount, -1, internalFormat),
          singleChunkText(singleChunkText) {}

    using Store::update;

    const Layers::Shape* layerShape() const override { return &LayerClass::shape(); }

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override {
        if (singleChunkText)
            return createSingleChunk<LayerClass>(size, position, resolution, singleChunkText);
        return std::make_shared<LayerClass>(size, position, resolution);
    }

    void update(LayerLookup& result, StoreChunk& entry, bool run) override {
        if (Returns && run)
            result.layer = entry.layer;
    }

private:
    const char* singleChunkText;
};

} // namespace Simulation::Data::Stores
