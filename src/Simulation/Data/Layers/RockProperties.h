#pragma once

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"

#include <array>
#include <cstdint>

namespace Simulation::Data::Layers {

// One rock layer of a cell's column, unpacked.
struct RockLayer {
    std::int32_t type = 0;
    float depth = 0.0f;
    bool flag = false;

    bool operator==(const RockLayer&) const = default;
};

// The "rockProperties" layer: row 0 holds illumination, dirt depth and the
// surface rock's type and depth; row 1 holds eight deeper rock layers as
// 16-bit codes, two to a word, each word kept as the bits of a float channel.
//
// A code: bits 0-9 depth / 4 (truncated), bits 10-13 type (0 to 14), bit 14
// always set so that an empty or foreign word is caught, bit 15 the flag
// (Layout.h says which codes hold a layer). The depth field's top value stands for the full depth of the column
// (4096): generators and saves fill a column with layers that deep, and the
// exporters read such a layer as reaching the bottom. Anything deeper is held
// as that full depth, and negative depths as 0, so a depth never reaches the
// type bits.
class RockProperties : public Layer {
public:
    // Its rows and buffers, at any size.
    static const Shape& shape();
    RockProperties(glm::ivec2 size, glm::ivec2 offset, int resolution);

    const std::vector<std::string>& channelNames() const override;

    // The packing as the shaders receive it too (Layout.h).
    static constexpr std::uint16_t validBit = Layout::Rock::validBit;
    static constexpr std::uint16_t flagBit = Layout::Rock::flagBit;
    static constexpr std::uint16_t depthMask = Layout::Rock::depthMask;
    static constexpr int typeShift = Layout::Rock::typeShift;
    static constexpr int maxType = Layout::Rock::maxType;
    static constexpr float depthStep = Layout::Rock::depthStep;
    static constexpr float fullDepth = Layout::Rock::fullDepth;

    static std::uint16_t encodeLayer(const RockLayer& layer);
    // Throws std::runtime_error "Invalid layer data" for a code without its
    // valid bit.
    static RockLayer decodeLayer(std::uint16_t code);

    // Word i holds layer 2i in its high half and layer 2i + 1 in its low half.
    static std::array<std::uint32_t, 4> packLayers(const std::array<RockLayer, 8>& layers);
    static std::array<RockLayer, 8> unpackLayers(const std::array<std::uint32_t, 4>& words);

    // The layers the words hold (Layout::Rock::holdsLayer), top first, the
    // empty codes between them left out. Throws as unpackLayers does.
    struct HeldLayers {
        std::array<RockLayer, 8> layers;
        std::size_t count = 0;
        const RockLayer* begin() const { return layers.data(); }
        const RockLayer* end() const { return layers.data() + count; }
    };
    static HeldLayers heldLayers(const std::array<std::uint32_t, 4>& words);

    // The four rock-layer words of a cell nothing else describes (a save
    // without its rock layers): 0xC400 in both halves, exactly as saved files
    // hold them. That code is type 1 with the flag, written when depth 4096
    // spilled into the type field; it decodes, here as in the shaders and the
    // exporters, by the one rule every code follows: type 1, depth 0, flag set,
    // so such layers add no thickness to a column. Computed depths keep the
    // saturating field above and never write this code for a deep layer.
    static const std::array<std::uint32_t, 4>& defaultRockLayers();
};

} // namespace Simulation::Data::Layers
