#pragma once

#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/Stores/Inputs.h"
#include "Simulation/Data/Stores/SingleChunk.h"
#include "Simulation/Data/Stores/Store.h"

#include <epoxy/gl.h>

#include <string>

namespace Simulation::Data::Stores {

// A store of one layer over the whole world that one fragment pass advances
// from its own previous result and the water, once per update. It runs only
// when asked and lists nothing unless it is to run: it waits for nothing it
// is not about to read. Readers take the layer as it is.
template <typename LayerClass, typename Pass>
class WaterPass : public Store {
public:
    WaterPass(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size, std::string name,
              const char* singleChunkText)
        : Store(manager, minResolution, maxResolution, size, std::move(name), 1, -1, GL_RGBA32F),
          singleChunkText(singleChunkText) {
        readStale = true;
    }

    using Store::update;

    const Layers::Shape* layerShape() const override { return &LayerClass::shape(); }

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override {
        return createSingleChunk<LayerClass>(size, position, resolution, singleChunkText);
    }

    void update(LayerLookup& result, StoreChunk& entry, bool run) override {
        if (!run)
            return;
        const auto inputs = fetchInputs(*manager, entry, {{"water", entry.resolution}}, result);
        if (!inputs)
            return;
        auto* water = layerAs<Layers::Water>((*inputs)[0], name, "water");
        if (!water)
            return;
        Pass pass(*entry.layer, *water);
        pass.run();
        result.layer = entry.layer;
    }

private:
    const char* singleChunkText;
};

} // namespace Simulation::Data::Stores
