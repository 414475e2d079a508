/*
 * Pins down the 16-bit code a rock layer is stored in, the packing of eight such codes into four
 * 32-bit words, and the table of rock types with the uniforms it feeds to shaders. The codec tests
 * need no GL context and go from single codes to whole columns and the default words that saved
 * files hold. The last two tests do need one: the first builds a layer and looks at its rows, the
 * second reads uniforms back from a small compute program.
 */
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Data/Layers/RockType.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace Simulation::Data::Layers;

namespace {

// Encoding loses detail, so each case states both the code for the given layer and the layer that
// code decodes to.
struct CodeCase {
    RockLayer given;
    std::uint16_t code;
    RockLayer decoded;
};

TEST(RockProperties, LayersEncodeAndDecodeThroughTheirCodes) {
    const float infinity = std::numeric_limits<float>::infinity();
    // From the top bit down, a code holds the flag, a valid bit, four bits of type and ten bits of
    // depth in steps of 4. Type 3 at depth 200 is 0x4000 + (3 << 10) + 200 / 4 = 0x4000 + 0x0C00 +
    // 0x32 = 0x4C32. The largest depth step, 1023, decodes to 4096 and not to 4092.
    const CodeCase cases[] = {
        {{3, 200.0f, false}, 0x4C32, {3, 200.0f, false}},
        {{0, 0.0f, false}, 0x4000, {0, 0.0f, false}},
        {{14, 4.0f, true}, 0xF801, {14, 4.0f, true}},
        // Depths go in steps of 4, truncated.
        {{1, 7.9f, false}, 0x4401, {1, 4.0f, false}},
        {{1, 3.99f, false}, 0x4400, {1, 0.0f, false}},
        {{2, 4088.0f, false}, 0x4BFE, {2, 4088.0f, false}},
        // Types beyond the field, negative ones included, become the last type.
        {{20, 8.0f, false}, 0x7802, {14, 8.0f, false}},
        {{-1, 8.0f, false}, 0x7802, {14, 8.0f, false}},
        // The top of the depth field is the full column: deeper layers stay
        // there instead of spilling into the type and flag bits.
        {{1, 4096.0f, true}, 0xC7FF, {1, 4096.0f, true}},
        {{1, 4092.0f, false}, 0x47FF, {1, 4096.0f, false}},
        {{1, 20000.0f, false}, 0x47FF, {1, 4096.0f, false}},
        {{0, infinity, false}, 0x43FF, {0, 4096.0f, false}},
        // No depth at all below zero.
        {{2, -3.0f, false}, 0x4800, {2, 0.0f, false}},
        {{2, -400.0f, true}, 0xC800, {2, 0.0f, true}},
        {{2, -infinity, false}, 0x4800, {2, 0.0f, false}},
        {{2, std::nanf(""), false}, 0x4800, {2, 0.0f, false}},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(fmt::format("type {} depth {} flag {}", c.given.type, c.given.depth, c.given.flag));
        EXPECT_EQ(RockProperties::encodeLayer(c.given), c.code);
        EXPECT_EQ(RockProperties::decodeLayer(c.code), c.decoded);
    }
}

TEST(RockProperties, ACodeWithoutItsValidBitIsRefused) {
    // 0x8C32 has flag, type and depth bits but not bit 14, and 0x3FFF has every type and depth bit
    // set without it, so no other bit can stand in for the valid one.
    for (std::uint16_t code : {std::uint16_t(0x0000), std::uint16_t(0x8C32), std::uint16_t(0x3FFF)}) {
        SCOPED_TRACE(code);
        try {
            RockProperties::decodeLayer(code);
            FAIL() << "decoded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Invalid layer data");
        }
    }
    // 0xC400 is a valid code, so the zero word alone causes the refusal.
    EXPECT_THROW(RockProperties::unpackLayers({0, 0xC400C400, 0xC400C400, 0xC400C400}), std::runtime_error);
    // Either half of a word is checked.
    EXPECT_THROW(RockProperties::unpackLayers({0xC4000000, 0xC400C400, 0xC400C400, 0xC400C400}), std::runtime_error);
    EXPECT_THROW(RockProperties::unpackLayers({0x0000C400, 0xC400C400, 0xC400C400, 0xC400C400}), std::runtime_error);
}

TEST(RockProperties, PackingKeepsTheLayersInOrderHighHalfFirst) {
    std::array<RockLayer, 8> layers;
    // Type and depth differ in every slot, so a swap would show, and the depths 4 to 32 are
    // multiples of 4, so the round trip is exact.
    for (int i = 0; i < 8; ++i)
        layers[i] = RockLayer{i, 4.0f * (i + 1), i % 3 == 0};
    const auto words = RockProperties::packLayers(layers);
    EXPECT_EQ(words[0] >> 16, RockProperties::encodeLayer(layers[0]));
    EXPECT_EQ(words[0] & 0xFFFF, RockProperties::encodeLayer(layers[1]));
    EXPECT_EQ(words[3] & 0xFFFF, RockProperties::encodeLayer(layers[7]));
    EXPECT_EQ(RockProperties::unpackLayers(words), layers);

    // 0xC420 is the flag and valid bits, type 1 and depth step 0x20, which is 32 * 4 = 128; 0xC820
    // differs only in being type 2.
    const auto unpacked = RockProperties::unpackLayers({0xC420C820, 0xC420C820, 0xC420C820, 0xC420C820});
    EXPECT_EQ(unpacked[0], (RockLayer{1, 128.0f, true}));
    EXPECT_EQ(unpacked[1], (RockLayer{2, 128.0f, true}));
    std::array<RockLayer, 8> alternating;
    for (int i = 0; i < 8; ++i)
        alternating[i] = RockLayer{1 + i % 2, 128.0f, true};
    EXPECT_EQ(RockProperties::packLayers(alternating), (std::array<std::uint32_t, 4>{0xC420C820, 0xC420C820,
                                                                                       0xC420C820, 0xC420C820}));
}

TEST(RockProperties, AFullDepthColumnRoundTrips) {
    std::array<RockLayer, 8> column;
    column.fill(RockLayer{1, 4096.0f, true});
    const auto words = RockProperties::packLayers(column);
    // 0xC7FF is the flag and valid bits, type 1 and all ten depth bits, here in both halves.
    for (std::uint32_t word : words)
        EXPECT_EQ(word, 0xC7FFC7FFu);
    EXPECT_EQ(RockProperties::unpackLayers(words), column);
}

TEST(RockProperties, TheDefaultRockLayersAreTheSavedWordsExactly) {
    // Saved files hold these words; a load must read them as they are.
    for (std::uint32_t word : RockProperties::defaultRockLayers())
        EXPECT_EQ(word, 0xC400C400u);
    std::array<RockLayer, 8> expected;
    expected.fill(RockLayer{1, 0.0f, true});
    EXPECT_EQ(RockProperties::unpackLayers(RockProperties::defaultRockLayers()), expected);
}

TEST(RockTypes, TheFourTypesAndTheirUniformNames) {
    const auto& types = rockTypes();
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[0].name, "DIRT");
    EXPECT_EQ(types[1].name, "SANDSTONE");
    EXPECT_EQ(types[2].name, "IGNEOUS");
    EXPECT_EQ(types[3].name, "SLATE");
    EXPECT_EQ(types[1].uniformNames,
              (std::vector<std::string>{"SANDSTONE_REGULAR_EROSION_SPEED", "SANDSTONE_THERMAL_EROSION_CUTOFF",
                                        "SANDSTONE_ROCK_EROSION_SPEED", "SANDSTONE_ROCK_EROSION_CUTOFF",
                                        "SANDSTONE_CHEMICAL_EROSION_SPEED"}));
    EXPECT_FLOAT_EQ(types[2].rockErosionCutoff, 14.0f);
    EXPECT_FLOAT_EQ(types[3].thermalErosionCutoff, 16.0f);
}

class RockPropertiesGLTest : public GLTest {};

TEST_F(RockPropertiesGLTest, TheLayerHasTwoFloatRowsAndNamesRowZero) {
    RockProperties layer({16, 8}, {0, 0}, 1);
    EXPECT_EQ(layer.name, "rockProperties");
    ASSERT_EQ(layer.components.size(), 2u);
    EXPECT_EQ(layer.components[0].internalFormat, GL_RGBA32F);
    EXPECT_EQ(layer.components[1].internalFormat, GL_RGBA32F);
    EXPECT_EQ(layer.buffers.size(), 2u);
    EXPECT_TRUE(layer.getGPUData()->framebuffer);
    // The names cover the first row only, four names for two rows of four channels; the second row
    // holds the packed layers.
    EXPECT_EQ(layer.channelNames(), (std::vector<std::string>{"illumination", "dirtDepth", "rockType", "rockDepth"}));
}

TEST_F(RockPropertiesGLTest, RockTypesSendTheirCurrentValues) {
    std::string source = "#version 450\nlayout(local_size_x = 1) in;\nlayout(std430, binding = 0) buffer Out { float v[]; };\n";
    for (const char* suffix : {"REGULAR_EROSION_SPEED", "THERMAL_EROSION_CUTOFF", "ROCK_EROSION_SPEED",
                               "ROCK_EROSION_CUTOFF", "CHEMICAL_EROSION_SPEED"})
        source += fmt::format("uniform float IGNEOUS_{};\n", suffix);
    // All five uniforms go into the sum because a shader compiler may drop an unused uniform, and
    // a dropped one has no location to read from.
    source += "void main() { v[0] = IGNEOUS_REGULAR_EROSION_SPEED + IGNEOUS_THERMAL_EROSION_CUTOFF + "
              "IGNEOUS_ROCK_EROSION_SPEED + IGNEOUS_ROCK_EROSION_CUTOFF + IGNEOUS_CHEMICAL_EROSION_SPEED; }\n";
    const auto program = Kit::gl::GlslProg::create(Kit::gl::GlslProg::Format().compute(source));

    RockType& igneous = rockTypes()[2];
    // The type table is shared by the whole process, so the entry is copied first and put back as
    // soon as the uniforms are sent.
    const RockType saved = igneous;
    igneous.rockErosionCutoff = 20.0f; // as the developer settings would
    igneous.setUniforms(*program);
    igneous = saved;

    // The fourth value is the 20 set above in place of the table's 14, which shows that the
    // current value is the one sent.
    const float expected[] = {0.18f, 99999.0f, 0.0005f, 20.0f, 3.5f};
    for (std::size_t i = 0; i < 5; ++i) {
        // Stays at -1, which no case expects, if the uniform cannot be read.
        float value = -1.0f;
        glGetUniformfv(program->getHandle(), program->getUniformLocation(saved.uniformNames[i]), &value);
        EXPECT_FLOAT_EQ(value, expected[i]) << saved.uniformNames[i];
    }
}

} // namespace
