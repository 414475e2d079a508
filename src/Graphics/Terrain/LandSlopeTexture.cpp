/*
 * Turns the alpha channel of a surface texture array into a second array of signed height
 * differences. The full-size level is read back from the GPU, each layer's alpha becomes a list of
 * heights, heightSlopes takes differences between bilinear reads that wrap at the edges, and
 * encodedSlope packs them into bytes for upload. Results are kept by texture id and offset, so
 * later calls with the same pair skip the readback.
 */
#include "Graphics/Terrain/LandSlopeTexture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace Graphics::Terrain {

namespace {

// A bilinear read at texture coordinates (u, v), texel centres at halves, the
// surface repeating: as the sampler reads the full size level.
float bilinear(const std::vector<float>& heights, int width, int height, float u, float v) {
    // With a width of 4, u = 0.5 gives x = 1.5, so texels 1 and 2 are mixed half and half; u = 0
    // gives x = -0.5, which mixes texel 3 (wrapped from -1) with texel 0.
    const float x = u * float(width) - 0.5f, y = v * float(height) - 0.5f;
    const float x0 = std::floor(x), y0 = std::floor(y);
    const float fx = x - x0, fy = y - y0;
    // The % operator keeps the sign of a negative index, so n is added before the second one: -1
    // with n = 4 goes to 3.
    const auto wrap = [](int i, int n) { return ((i % n) + n) % n; };
    const auto at = [&](int i, int j) {
        return heights[std::size_t(wrap(j, height)) * std::size_t(width) + std::size_t(wrap(i, width))];
    };
    const int i = int(x0), j = int(y0);
    const float low = at(i, j) + (at(i + 1, j) - at(i, j)) * fx;
    const float high = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * fx;
    return low + (high - low) * fy;
}

} // namespace

std::uint8_t encodedSlope(float slope) {
    // An input of 0.5 becomes 63.5, rounds to 64 and is stored as 192. The clamp keeps the sum
    // within 1 to 255, so the cast can't wrap.
    return std::uint8_t(std::lround(std::clamp(slope, -1.0f, 1.0f) * 127.0f) + 128);
}

std::vector<float> heightSlopes(const std::vector<float>& heights, int width, int height, float offset) {
    std::vector<float> slopes(std::size_t(width) * std::size_t(height) * 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (float(x) + 0.5f) / float(width), v = (float(y) + 0.5f) / float(height);
            float* texel = &slopes[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 2];
            // Before minus after, so heights that rise along u give a negative value.
            texel[0] = bilinear(heights, width, height, u - offset, v) - bilinear(heights, width, height, u + offset, v);
            texel[1] = bilinear(heights, width, height, u, v - offset) - bilinear(heights, width, height, u, v + offset);
        }
    return slopes;
}

Kit::gl::Texture3dRef landSlopeTexture(const Kit::gl::Texture3dRef& surfaces, float offset) {
    static std::map<std::pair<GLuint, float>, Kit::gl::Texture3dRef> made;
    if (!surfaces)
        return nullptr;
    // A new pair inserts a null entry here; the reference to it is filled once the texture is
    // made.
    auto& texture = made[{surfaces->getId(), offset}];
    if (texture)
        return texture;
    const int width = surfaces->getWidth(), height = surfaces->getHeight(), layers = surfaces->getDepth();
    const std::size_t layerTexels = std::size_t(width) * std::size_t(height);
    std::vector<std::uint8_t> rgba(layerTexels * std::size_t(layers) * 4);
    GLint previous = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previous);
    // Rows are read without padding, as the index arithmetic below assumes, and the earlier
    // alignment is put back for other readers.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(surfaces->getId(), 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(rgba.size()), rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previous);
    std::vector<std::uint8_t> slopes;
    slopes.reserve(layerTexels * std::size_t(layers) * 2);
    std::vector<float> heights(layerTexels);
    for (int layer = 0; layer < layers; ++layer) {
        for (std::size_t i = 0; i < layerTexels; ++i)
            heights[i] = float(rgba[(std::size_t(layer) * layerTexels + i) * 4 + 3]) / 255.0f;
        for (const float slope : heightSlopes(heights, width, height, offset))
            slopes.push_back(encodedSlope(slope));
    }
    // Eight bits a channel: the software rasteriser filters them on its
    // fast path, where half floats take its general one.
    Kit::gl::Texture3d::Format format;
    format.target(GL_TEXTURE_2D_ARRAY)
        .wrap(GL_REPEAT)
        .minFilter(GL_LINEAR_MIPMAP_NEAREST)
        .magFilter(GL_LINEAR)
        .mipmap(true)
        .internalFormat(GL_RG8)
        .dataType(GL_UNSIGNED_BYTE);
    texture = Kit::gl::Texture3d::create(slopes.data(), GL_RG, width, height, layers, format);
    return texture;
}

} // namespace Graphics::Terrain
