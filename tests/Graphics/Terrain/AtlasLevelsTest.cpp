// A plant atlas's smaller levels, made on the GPU, against each level texel's
// footprint in the first level: the colour of the texels it covers weighted
// by their cover, and their mean cover. A picture's clear texels are black,
// as the atlas images have them; averaged in as the driver's own levels do,
// they turn a far card's edge dark.
#include "Graphics/Terrain/Biomes/AtlasLevels.h"
#include "PlantGLTest.h"

#include "Graphics/Textures/Manager.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Graphics::Terrain::Biomes::AtlasLevels;

constexpr int side = 32;
constexpr int layers = 2;

// A texel of the first level, 0..1 a channel, for a layer and a place.
using Picture = std::function<glm::vec4(int layer, glm::ivec2 at)>;

struct LevelCase {
    const char* name;
    Picture picture;
};

bool inDisc(glm::ivec2 at, glm::vec2 centre, float radius) {
    return glm::length(glm::vec2(at) + 0.5f - centre) < radius;
}

const glm::vec4 clear{0.0f};
const glm::vec4 leaf{0.25f, 0.55f, 0.15f, 1.0f};
const glm::vec4 bark{0.45f, 0.3f, 0.2f, 1.0f};

const LevelCase levelCases[] = {
    // Crowns on clear ground, one a layer in its own colour, at odd places
    // so that every level has texels half covered.
    {"crowns_on_clear",
     [](int layer, glm::ivec2 at) {
         return inDisc(at, layer == 0 ? glm::vec2(13.0f, 17.5f) : glm::vec2(19.5f, 9.0f), 7.3f)
                    ? (layer == 0 ? leaf : bark)
                    : clear;
     }},
    // A soft edge: one colour whose cover falls off across the picture.
    {"soft_edge",
     [](int, glm::ivec2 at) { return glm::vec4(glm::vec3(leaf), glm::clamp(1.0f - float(at.x) / 20.0f, 0.0f, 1.0f)); }},
    // Two colours side by side over clear rows: the mix is by cover.
    {"two_colours_beside_clear_rows",
     [](int, glm::ivec2 at) { return at.y % 4 == 3 ? clear : (at.x < 11 ? leaf : bark); }},
    {"all_clear", [](int, glm::ivec2) { return clear; }},
};

std::uint8_t byte(float v) { return std::uint8_t(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The first level as the atlas holds it: bytes, as the images give them.
glm::vec4 stored(const Picture& picture, int layer, glm::ivec2 at) {
    const glm::vec4 texel = picture(layer, at);
    return glm::vec4(byte(texel.r), byte(texel.g), byte(texel.b), byte(texel.a)) / 255.0f;
}

// What a texel of `level` stands for: the cover-weighted colour and the
// mean cover of the first level's texels under it.
glm::vec4 expectedAt(const Picture& picture, int layer, int level, glm::ivec2 at) {
    const int span = 1 << level;
    glm::vec3 colour(0.0f);
    float cover = 0.0f;
    for (int y = 0; y < span; ++y)
        for (int x = 0; x < span; ++x) {
            const glm::vec4 texel = stored(picture, layer, at * span + glm::ivec2(x, y));
            colour += glm::vec3(texel) * texel.a;
            cover += texel.a;
        }
    return cover > 0.0f ? glm::vec4(colour / cover, cover / float(span * span)) : glm::vec4(0.0f);
}

class AtlasLevelsTest : public PlantGLTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(AtlasLevelsTest, EachLevelIsItsFootprintsColourByCoverAndItsMeanCover) {
    const LevelCase& c = GetParam();
    std::vector<std::uint8_t> first(std::size_t(side * side * layers * 4));
    for (int layer = 0; layer < layers; ++layer)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const glm::vec4 texel = c.picture(layer, {x, y});
                std::uint8_t* to = &first[std::size_t(((layer * side + y) * side + x) * 4)];
                for (int channel = 0; channel < 4; ++channel)
                    to[channel] = byte(texel[channel]);
            }
    const auto atlas = Kit::gl::Texture3d::create(first.data(), GL_RGBA, side, side, layers,
                                                  Graphics::Textures::Manager::tiledSurface(GL_TEXTURE_2D_ARRAY));
    ASSERT_EQ(atlas->getMipLevels(), 6);
    ASSERT_TRUE(AtlasLevels::make(*atlas));
    // Each level rounds to bytes once more: a little off, nothing like the
    // quarter or half of the colour a clear texel takes away.
    constexpr float tolerance = 3.0f / 255.0f;
    for (int level = 1; level < atlas->getMipLevels(); ++level) {
        const int levelSide = side >> level;
        std::vector<std::uint8_t> made(std::size_t(levelSide * levelSide * layers * 4));
        glGetTextureImage(atlas->getId(), level, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(made.size()), made.data());
        int wrong = 0;
        for (int layer = 0; layer < layers; ++layer)
            for (int y = 0; y < levelSide; ++y)
                for (int x = 0; x < levelSide; ++x) {
                    const std::uint8_t* texel = &made[std::size_t(((layer * levelSide + y) * levelSide + x) * 4)];
                    const glm::vec4 found = glm::vec4(texel[0], texel[1], texel[2], texel[3]) / 255.0f;
                    const glm::vec4 expected = expectedAt(c.picture, layer, level, {x, y});
                    // A clear texel's colour is never seen.
                    const int channels = expected.a > 0.0f ? 4 : 1;
                    for (int channel = 4 - channels; channel < 4; ++channel)
                        if (std::abs(found[channel] - expected[channel]) > tolerance && wrong++ < 4)
                            ADD_FAILURE() << "level " << level << " layer " << layer << " texel (" << x << ", " << y
                                          << ") channel " << channel << ": " << found[channel] * 255.0f
                                          << ", its footprint " << expected[channel] * 255.0f;
                }
        EXPECT_EQ(wrong, 0) << "level " << level;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Pictures, AtlasLevelsTest, ::testing::ValuesIn(levelCases),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

} // namespace
