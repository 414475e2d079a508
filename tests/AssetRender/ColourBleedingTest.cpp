// The atlas' colour bleeding on a 4 x 3 image: transparent texels take the
// average colour of their drawn neighbours and stay transparent, drawn texels
// and texels with nothing drawn around them keep what they hold.
#include "Graphics/Shaders/Manager.h"

#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

using Texel = std::array<int, 4>;

class ColourBleeding : public GLTest {};

TEST_F(ColourBleeding, TransparentTexelsTakeTheirDrawnNeighboursAverage) {
    constexpr int width = 4, height = 3;
    const Texel red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 128};
    // Transparent, but not black: a texel nothing is bled into must keep it.
    const Texel marker{9, 9, 9, 0}, empty{0, 0, 0, 0};
    const std::array<std::array<Texel, width>, height> atlas{{
        {red, empty, blue, empty},
        {empty, empty, empty, empty},
        {green, empty, empty, marker},
    }};
    struct Case {
        int x, y;
        Texel expected;
    };
    const Case cases[] = {
        {0, 0, red},                 // drawn: kept, alpha and all
        {2, 0, blue},
        {0, 2, green},               // half-transparent counts as drawn
        {1, 0, {128, 0, 128, 0}},    // between red and blue
        {3, 0, {0, 0, 255, 0}},      // at the image's edge, one drawn neighbour
        {0, 1, {128, 128, 0, 0}},    // red above, green below
        {1, 1, {85, 85, 85, 0}},     // diagonal neighbours count too
        {2, 1, {0, 0, 255, 0}},
        {3, 1, {0, 0, 255, 0}},
        {1, 2, {0, 255, 0, 0}},
        {2, 2, empty},               // nothing drawn around it
        {3, 2, marker},
    };

    std::vector<unsigned char> pixels;
    for (const auto& row : atlas)
        for (const Texel& texel : row)
            for (int channel : texel)
                pixels.push_back(static_cast<unsigned char>(channel));
    GLuint textures[2];
    glCreateTextures(GL_TEXTURE_2D, 2, textures);
    for (GLuint texture : textures)
        glTextureStorage2D(texture, 1, GL_RGBA8, width, height);
    glTextureSubImage2D(textures[0], 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindImageTexture(0, textures[0], 0, GL_FALSE, 0, GL_READ_ONLY, GL_RGBA8);
    glBindImageTexture(1, textures[1], 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA8);

    auto program = Graphics::Shaders::Manager::instance().getComputeProgram("asset_render/colour_bleeding.glsl");
    program->bind();
    glDispatchCompute(1, 1, 1);
    glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
    std::vector<unsigned char> result(pixels.size(), 0);
    glGetTextureImage(textures[1], 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(result.size()), result.data());
    glBindImageTexture(0, 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_RGBA8);
    glBindImageTexture(1, 0, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA8);
    glUseProgram(0);
    glDeleteTextures(2, textures);

    for (const Case& c : cases)
        for (int channel = 0; channel < 4; ++channel) {
            const int found = result[std::size_t(((c.y * width) + c.x) * 4 + channel)];
            // The GPU rounds a half either way when it stores a byte.
            EXPECT_LE(std::abs(found - c.expected[std::size_t(channel)]), 1)
                << c.x << "," << c.y << " channel " << channel << " holds " << found;
        }
}

} // namespace
