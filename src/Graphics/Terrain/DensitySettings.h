#pragma once

#include <cstdint>
#include <string>

namespace Graphics::Terrain {

// What the density view shows: one channel of one texture of a data layer,
// scaled so that `maxValue` is full strength.
struct DensitySettings {
    std::string layerName;
    // Which of the layer's textures, from 0.
    int32_t index = 0;
    // Which channel of the texel, from 0.
    int32_t attributePosition = 0;
    float maxValue = 1.0f;
    // 0 float texels ("FLOAT"), 1 unsigned integer texels ("UNSIGNED_INT").
    int32_t dataType = 0;
    // 0 a rectangle texture ("TEXTURE_RECTANGLE"), 1 a 2-D texture ("TEXTURE_2D").
    int32_t textureType = 0;
};

} // namespace Graphics::Terrain
