#pragma once

#include "Display/Layers/ChunkNode.h"
#include "Util/HasId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Display::Layers {

// A display layer as the display manager keeps it: filed by name and by id,
// shown or hidden by the render group, handed the visible chunks every frame
// and the sorted indices of its chunks. What a layer draws is its subclass's.
class Layer : public Util::HasId<Layer> {
public:
    explicit Layer(std::string name) : name(std::move(name)) {}
    virtual ~Layer() = default;

    // The manager passes its visible chunks, a list it never fills and its
    // switch distances; layers read only the chunks.
    virtual void updateChunks(const ChunkSet& visibleChunks, const std::vector<ChunkNode>& additional,
                              const DistanceTable& distances) {}
    virtual void setChunkIndices(const ChunkNode& chunk, std::vector<std::uint16_t> indices) {}
    // Hidden layers count as ready.
    virtual bool allChunksReady() const { return true; }
    // Hiding a layer also lets go of its chunks.
    virtual void setVisible(bool value) { visible = value; }

    const std::string& getName() const { return name; }

    bool visible = true;
    // Drawn in the late pass, by transparentOrder.
    bool transparent = false;
    std::string name;
    std::int32_t transparentOrder = 0;
};

} // namespace Display::Layers
