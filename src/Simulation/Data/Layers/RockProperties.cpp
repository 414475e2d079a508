/*
 * Packs rock layers into 16-bit codes, two to a word, and unpacks them again. All packing goes
 * through encodeLayer, which clamps what does not fit, and all unpacking through decodeLayer,
 * which throws on a code without its valid bit. A round trip therefore loses depth below one step
 * and may change types out of range.
 */
#include "Simulation/Data/Layers/RockProperties.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Simulation::Data::Layers {

const Shape& RockProperties::shape() {
    static const Shape kind = Shape::uniform(2, GL_RGBA32F, {glm::vec4(0.0f), glm::vec4(0.0f)}, true);
    return kind;
}

RockProperties::RockProperties(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "rockProperties") {}

const std::vector<std::string>& RockProperties::channelNames() const {
    static const std::vector<std::string> names{"illumination", "dirtDepth", "rockType", "rockDepth"};
    return names;
}

namespace {

// The depth field in steps of 4, truncated; the top value covers everything
// from its own depth down to the full column, and what is not a positive
// number is no depth at all.
std::uint16_t depthField(float depth) {
    // Written as a negated test so that NaN, which fails every comparison, also gives 0.
    if (!(depth > 0.0f))
        return 0;
    const float steps = std::trunc(depth / RockProperties::depthStep);
    // The minimum is taken before the conversion, since converting a float too large for 16 bits
    // is undefined.
    return std::uint16_t(std::min(steps, float(RockProperties::depthMask)));
}

// Depth 4092 gives field 1023, the top value, and so reads back as 4096, while 4091 gives 1022 and
// reads back as 4088.
float depthOfField(std::uint16_t field) {
    return field == RockProperties::depthMask ? RockProperties::fullDepth : float(field) * RockProperties::depthStep;
}

} // namespace

std::uint16_t RockProperties::encodeLayer(const RockLayer& layer) {
    // Compared as unsigned, so a negative type lands on the largest type too.
    const std::uint32_t type = std::min(std::uint32_t(layer.type), std::uint32_t(maxType));
    // Type 2 at depth 10 gives 0x4000 | 0x0800 | 2 = 0x4802, or 0xC802 with the flag.
    std::uint16_t code = std::uint16_t(validBit | (type << typeShift) | depthField(layer.depth));
    if (layer.flag)
        code |= flagBit;
    return code;
}

RockLayer RockProperties::decodeLayer(std::uint16_t code) {
    if (!(code & validBit))
        throw std::runtime_error("Invalid layer data");
    RockLayer layer;
    layer.type = (code >> typeShift) & Layout::Rock::typeMask;
    layer.depth = depthOfField(code & depthMask);
    layer.flag = (code & flagBit) != 0;
    return layer;
}

std::array<std::uint32_t, 4> RockProperties::packLayers(const std::array<RockLayer, 8>& layers) {
    std::array<std::uint32_t, 4> words{};
    // Widened before the shift, as a 16-bit code would be promoted to a signed int and its flag
    // bit would land on the sign.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = std::uint32_t(encodeLayer(layers[2 * i])) << 16 | encodeLayer(layers[2 * i + 1]);
    return words;
}

std::array<RockLayer, 8> RockProperties::unpackLayers(const std::array<std::uint32_t, 4>& words) {
    std::array<RockLayer, 8> layers;
    for (std::size_t i = 0; i < words.size(); ++i) {
        layers[2 * i] = decodeLayer(std::uint16_t(words[i] >> 16));
        layers[2 * i + 1] = decodeLayer(std::uint16_t(words[i] & 0xFFFF));
    }
    return layers;
}

RockProperties::HeldLayers RockProperties::heldLayers(const std::array<std::uint32_t, 4>& words) {
    HeldLayers held;
    for (std::size_t i = 0; i < std::size_t(Layout::Rock::packedLayerCount); ++i) {
        const auto code = std::uint16_t(i % 2 == 0 ? words[i / 2] >> 16 : words[i / 2] & 0xFFFF);
        // Decoded before the test, so an invalid code throws even where it would not count as a
        // held layer.
        const RockLayer layer = decodeLayer(code);
        if (Layout::Rock::holdsLayer(code))
            held.layers[held.count++] = layer;
    }
    return held;
}

const std::array<std::uint32_t, 4>& RockProperties::defaultRockLayers() {
    static const std::array<std::uint32_t, 4> words{0xC400C400u, 0xC400C400u, 0xC400C400u, 0xC400C400u};
    return words;
}

} // namespace Simulation::Data::Layers
