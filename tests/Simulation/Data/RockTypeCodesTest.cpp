/*
 * Checks that the game and its shaders agree on shared tables: which rock type a code means, where
 * each value sits in a layer, and where a plant stands in its cell. The shader tests write a small
 * compute shader to a temporary folder, add that folder to the assets, load it through the shader
 * manager, dispatch it into a storage buffer, and compare the values read back with what the C++
 * side gives. The layout tests also compare channel names with the layers' own, and the generated
 * include with the text the game would write.
 */
#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/Assets.h"
#include "Simulation/Data/Layers/Animals.h"
#include "Simulation/Data/Layers/Biodiversity.h"
#include "Simulation/Data/Layers/Biomes/Biome.h"
#include "Simulation/Data/Layers/Biomes/Trees.h"
#include "Simulation/Data/Layers/Ice.h"
#include "Simulation/Data/Layers/LandHeight.h"
#include "Simulation/Data/Layers/Lava.h"
#include "Simulation/Data/Layers/LayoutGlsl.h"
#include "Simulation/Data/Layers/Plants.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Data/Layers/RockType.h"
#include "Simulation/Data/Layers/Temperature.h"
#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/Layers/WaterOffset.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Simulation::Data::Layers;

namespace {

// One table for the game and the water passes: every rock code must find the
// same rock type on both sides, or a type erodes with another's values.
struct CodeCase {
    float code;
    const char* type;
};

// Codes 1.3 and 1.7 land on 1 and 2, so a code goes to the nearest whole number and is not cut
// off; -1 and 14 fall to the first and last type, so codes out of range are clamped. The order by
// code is not the order of the type table, which has sandstone before igneous.
const CodeCase codeCases[] = {
    {0.0f, "DIRT"},      {1.0f, "IGNEOUS"},   {2.0f, "SANDSTONE"}, {3.0f, "SLATE"},
    // As the layers hold them: floats, sometimes a little off, sometimes out of range.
    {1.3f, "IGNEOUS"},   {1.7f, "SANDSTONE"}, {-1.0f, "DIRT"},     {14.0f, "SLATE"},
};

TEST(RockTypeCodes, EachCodeFindsItsRockType) {
    for (const CodeCase& c : codeCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(rockTypeForCode(c.code).name, c.type);
    }
}

class RockTypeCodesShaderTest : public GLTest {};

// Runs every code of the table through the shader's lookup and checks the result against both the
// expected name and the C++ lookup.
TEST_F(RockTypeCodesShaderTest, TheWaterPassesFindTheSameRockTypes) {
    TempFolder assets;
    // An output file stream does not create missing folders, so they have to be there before the
    // shader is written. The stream is a temporary and closes at the end of its statement, so the
    // text is complete on disk when the shader is loaded.
    std::filesystem::create_directories(assets / "shaders/operations/tests");
    // Through the water passes' own include, so the table they use is the one checked.
    std::ofstream(assets / "shaders/operations/tests/rock_codes_check.glsl") << R"(#version 450
#include "operations/water/common.glsl"
layout(std430, binding = 0) readonly buffer Codes { float codes[]; };
layout(std430, binding = 1) writeonly buffer Indices { int indices[]; };
uniform int count;
void main() {
    uint i = gl_LocalInvocationIndex;
    if (i < uint(count))
        indices[i] = rockTypeIndex(codes[i]);
}
)";
    Kit::Assets::addDirectory(assets.path());
    const auto program =
        Graphics::Shaders::Manager::instance().getComputeProgram("operations/tests/rock_codes_check.glsl");

    std::vector<float> codes;
    for (const CodeCase& c : codeCases)
        codes.push_back(c.code);
    GLuint buffers[2];
    glCreateBuffers(2, buffers);
    // std430 packs a float array without padding, so the vector's memory can be uploaded as it is.
    glNamedBufferData(buffers[0], GLsizeiptr(codes.size() * sizeof(float)), codes.data(), GL_STATIC_DRAW);
    // The output gets storage but no contents; the shader fills in one int for each code.
    glNamedBufferData(buffers[1], GLsizeiptr(codes.size() * sizeof(int)), nullptr, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffers[0]);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, buffers[1]);
    program->bind();
    // A work group may have more invocations than there are codes, and those past the count must
    // not index the buffers. One group is dispatched, so it has to cover all eight codes.
    program->uniform("count", int(codes.size()));
    glDispatchCompute(1, 1, 1);
    // Makes the shader's writes visible to the buffer read below; without it the read could return
    // old contents.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    std::vector<int> indices(codes.size());
    glGetNamedBufferSubData(buffers[1], 0, GLsizeiptr(indices.size() * sizeof(int)), indices.data());
    glDeleteBuffers(2, buffers);
    // Leaves no program bound for whatever runs next on this context.
    glUseProgram(0);

    for (std::size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        // A bad index must stop the test here, before it is used on the type table.
        ASSERT_GE(indices[i], 0);
        ASSERT_LT(indices[i], 4);
        EXPECT_EQ(rockTypes()[std::size_t(indices[i])].name, codeCases[i].type);
        // The C++ lookup must give the same position in the table, not just a type of the same
        // name.
        EXPECT_EQ(indices[i], rockTypeIndex(codes[i]));
    }
}

// The layer layout: the layers' own channel names, the include the shaders
// read and the numbers the game reads are one description, so a value moved
// on one side is moved on all of them.
class LayerLayoutTest : public GLTest {};

// Ties each listed channel constant of the layout to the name its layer reports at that element,
// so a channel moved in one and not in the other fails under its own name.
TEST_F(LayerLayoutTest, EveryLaidOutValueIsTheChannelItsLayerNames) {
    namespace L = Layout;
    const glm::ivec2 size{8, 8};
    // Held as base-class pointers so that the reference in each table row binds to these variables
    // and not to a converted temporary.
    const std::shared_ptr<Layer> water = std::make_shared<Water>(size, glm::ivec2(0), 1);
    const std::shared_ptr<Layer> rock = std::make_shared<RockProperties>(size, glm::ivec2(0), 1);
    const std::shared_ptr<Layer> biome = std::make_shared<Biomes::Biome>(size, glm::ivec2(0), 1);
    const std::shared_ptr<Layer> ice = std::make_shared<Ice>(size, glm::ivec2(0), 1);
    const std::shared_ptr<Layer> temperature = std::make_shared<Temperature>(size, glm::ivec2(0), 1);
    const std::shared_ptr<Layer> animals = std::make_shared<Animals>(size, glm::ivec2(0), 1);
    const std::shared_ptr<Layer> biodiversity = std::make_shared<Biodiversity>(size, glm::ivec2(0), 1);
    const std::shared_ptr<Layer> trees = std::make_shared<Biomes::Trees>(size, glm::ivec2(0), 1);
    const std::shared_ptr<Layer> plants = std::make_shared<Plants>(size, glm::ivec2(0), 1);
    const std::shared_ptr<Layer> lava = std::make_shared<Lava>(size, glm::ivec2(0), 1);
    const std::shared_ptr<Layer> waterOffset = std::make_shared<WaterOffset>(size, glm::ivec2(0), 1);
    const std::shared_ptr<Layer> landHeight = std::make_shared<LandHeight>(size, glm::ivec2(0), 1);
    const struct {
        const std::shared_ptr<Layer>& layer;
        L::Channel at;
        const char* name;
    } cases[] = {
        {water, L::Water::landHeight, "landHeight"},
        {water, L::Water::waterDepth, "waterHeight"},
        {water, L::Water::surfaceHeight, "totalHeight"},
        {water, L::Water::displayHeight, "waterDisplayHeight"},
        {water, L::Water::flows0, "flows0"},
        {water, L::Water::flows3, "flows3"},
        {water, L::Water::primaryFlowDirection, "primaryFlowDirection"},
        {water, L::Water::groundWater, "groundWater"},
        {water, L::Water::waterAdd, "waterAdd"},
        {water, L::Water::debugOutput1, "debugOutput1"},
        {water, L::Water::floodSediment, "floodSediment"},
        {water, L::Water::sediment, "sediment"},
        {water, L::Water::floodHeight, "floodHeight"},
        {water, L::Water::unused1, "unused1"},
        {lava, L::Lava::lavaHeight, "lavaHeight"},
        {lava, L::Lava::displayHeight, "lavaDisplayHeight"},
        {lava, L::Lava::temperature, "temperature"},
        {waterOffset, L::WaterOffset::offsetX, "offsetX"},
        {waterOffset, L::WaterOffset::offsetY, "offsetY"},
        {waterOffset, L::WaterOffset::flipTriangles, "flipTriangles"},
        {rock, L::Rock::dirtDepth, "dirtDepth"},
        {rock, L::Rock::rockType, "rockType"},
        {rock, L::Rock::rockDepth, "rockDepth"},
        {biome, L::Biome::biome1Id, "biome1 id"},
        {biome, L::Biome::biome1TreeColour, "biome1 tree colour"},
        {biome, L::Biome::biome1UnderlayColour, "biome1 underlay colour"},
        {biome, L::Biome::biome2Id, "biome2 id"},
        {biome, L::Biome::biome2Coverage, "biome2 coverage"},
        {biome, L::Biome::biome2TreeColour, "biome2 tree colour"},
        {biome, L::Biome::biome2UnderlayColour, "biome2 underlay colour"},
        {biome, L::Biome::grassColour, "grassColour"},
        {biome, L::Biome::grassCoverage, "grassCoverage"},
        {biome, L::Biome::shrubsColour, "shrubsColour"},
        {biome, L::Biome::marshCoverage, "marshCoverage"},
        {ice, L::Ice::thickness, "height"},
        {temperature, L::Temperature::temperature, "temperature"},
        {temperature, L::Temperature::yearlyAverage, "yearlyAverage"},
        {animals, L::Animals::deerDensity, "deerDensity"},
        {animals, L::Animals::shoreDensity, "shoreDensity"},
        {biodiversity, L::Biodiversity::crabCount, "crabCount"},
        {biodiversity, L::Biodiversity::ibexCount, "ibexCount"},
        {biodiversity, L::Biodiversity::crocCount, "crocCount"},
        {biodiversity, L::Biodiversity::rabbitCount, "rabbitCount"},
        {biodiversity, L::Biodiversity::bearCount, "bearCount"},
        {trees, L::Plants::plant, "texture"},
        {trees, L::Plants::type, "type"},
        {trees, L::Plants::rotation, "rotation"},
        {trees, L::Plants::height, "height"},
        {trees, L::Plants::blue, "blue"},
        {trees, L::Plants::alpha, "alpha"},
        {plants, L::PlantGround::groundHeight, "height"},
        {plants, L::PlantGround::waterSurface, "waterHeight"},
        {plants, L::PlantGround::offsetX, "randomOffsetX"},
        {plants, L::PlantGround::offsetZ, "randomOffsetZ"},
        {landHeight, L::LandHeight::height, "height"},
        {landHeight, L::LandHeight::normalX, "normalX"},
        {landHeight, L::LandHeight::normalZ, "normalZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& names = c.layer->channelNames();
        // A negative element becomes a huge number in this cast and fails here too, before the
        // names are indexed.
        ASSERT_LT(std::size_t(c.at.element), names.size());
        EXPECT_EQ(names[std::size_t(c.at.element)], c.name);
        // Rows of four channels: the element is the row's first plus the channel.
        if (c.layer != ice) {
            // For example, row 1 channel 2 is element 4 * 1 + 2 = 6. The ice layer's constant is
            // held to its name only.
            EXPECT_EQ(c.at.element, 4 * c.at.row + c.at.channel);
        }
    }
}

// Works in two steps: the include on disk must match the text the game would generate, then a
// shader that includes it must see the same numbers once compiled.
TEST_F(LayerLayoutTest, TheShadersIncludeTheLayoutTheGameReads) {
    // The build writes the include; an include left from an older layout
    // would let the shaders read other channels than the game.
    const auto written = Kit::Assets::find("shaders/generated/layer_layout.glsl");
    ASSERT_TRUE(written) << "the build writes shaders/generated/layer_layout.glsl";
    // Binary mode keeps line endings as they are, so the comparison below is byte for byte.
    std::ifstream file(*written, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), Layout::glsl());

    // And the shader compiler sees the same numbers.
    TempFolder assets;
    std::filesystem::create_directories(assets / "shaders/operations/tests");
    // The shader is built as text, one assignment for each number to check, while the expected
    // list grows beside it.
    std::string check = "#version 450\n#include \"generated/layer_layout.glsl\"\n"
                        "layout(local_size_x = 1) in;\n"
                        "layout(std430, binding = 0) writeonly buffer Values { float values[]; };\n"
                        "void main() {\n";
    // Its size doubles as the next free slot in the shader's array, so each line must be added to
    // the text before its value is pushed; the other way round would shift every index by one.
    std::vector<float> expected;
    // Each channel takes two slots, its place in the row and the row itself: the first channel
    // fills slots 0 and 1.
    for (const auto& named : Layout::namedChannels) {
        const std::string name(named.name);
        check += fmt::format("    values[{}] = float({});\n", expected.size(), name);
        expected.push_back(float(named.at.channel));
        check += fmt::format("    values[{}] = float({}_ROW);\n", expected.size(), name);
        expected.push_back(float(named.at.row));
    }
    for (const auto& named : Layout::namedValues) {
        check += fmt::format("    values[{}] = {};\n", expected.size(), named.name);
        expected.push_back(named.value);
    }
    // Words are turned into floats on both sides so that a single float buffer can carry every
    // kind of constant.
    for (const auto& named : Layout::namedWords) {
        check += fmt::format("    values[{}] = float({});\n", expected.size(), named.name);
        expected.push_back(float(named.value));
    }
    // The code-to-type table is compared entry by entry, so an order changed on one side shows up.
    for (std::size_t code = 0; code < Layout::Rock::typeIndexOfCode.size(); ++code) {
        check += fmt::format("    values[{}] = float(ROCK_TYPE_INDEX_OF_CODE[{}]);\n", expected.size(), code);
        expected.push_back(float(Layout::Rock::typeIndexOfCode[code]));
    }
    check += "}\n";
    std::ofstream(assets / "shaders/operations/tests/layout_check.glsl") << check;
    Kit::Assets::addDirectory(assets.path());
    const auto program =
        Graphics::Shaders::Manager::instance().getComputeProgram("operations/tests/layout_check.glsl");
    GLuint buffer;
    glCreateBuffers(1, &buffer);
    glNamedBufferData(buffer, GLsizeiptr(expected.size() * sizeof(float)), nullptr, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
    program->bind();
    glDispatchCompute(1, 1, 1);
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    std::vector<float> values(expected.size());
    glGetNamedBufferSubData(buffer, 0, GLsizeiptr(values.size() * sizeof(float)), values.data());
    glDeleteBuffers(1, &buffer);
    glUseProgram(0);
    // The shader only converts and stores constants, so the two lists are compared exactly and
    // without a tolerance.
    EXPECT_EQ(values, expected);
}

// A plant's model and its card stand at one place in the plant's cell: the
// object jobs and the card shaders run the one rule on the same candidates,
// offsets held to the cell and damaged ones among them, each cell as a tree
// and mirrored as a shrub.
TEST_F(LayerLayoutTest, APlantStandsAtOnePlaceInItsCellOnBothSides) {
    namespace Ground = Layout::PlantGround;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Offsets within half a cell, at half a cell and beyond it, then infinities, a NaN in one or
    // both axes, negative zero, the float just below one half, and a tiny value paired with a huge
    // one.
    const glm::vec2 offsets[] = {{0.0f, 0.0f},        {0.25f, -0.3f},      {0.5f, -0.5f}, {0.9f, -2.0f},
                                 {infinity, -infinity}, {nan, 0.2f},         {0.1f, nan},   {nan, nan},
                                 {-0.0f, 0.49999997f}, {-1e-30f, 1e30f}};
    std::vector<glm::vec4> grounds;
    for (const glm::vec2 offset : offsets) {
        // The four numbers are filler; the two offset channels are then overwritten through the
        // layout's own constants, so the test follows the layout if they move.
        glm::vec4 ground{3.0f, 7.0f, 5.0f, 11.0f};
        ground[Ground::offsetX.channel] = offset.x;
        ground[Ground::offsetZ.channel] = offset.y;
        grounds.push_back(ground);
    }

    TempFolder assets;
    std::filesystem::create_directories(assets / "shaders/operations/tests");
    std::ofstream(assets / "shaders/operations/tests/place_in_cell_check.glsl") << R"(#version 450
#include "generated/layer_layout.glsl"
layout(local_size_x = 1) in;
layout(std430, binding = 0) readonly buffer Grounds { vec4 grounds[]; };
layout(std430, binding = 1) writeonly buffer Places { vec2 places[]; };
void main() {
    uint i = gl_GlobalInvocationID.x;
    places[i] = placeInCell(grounds[i / 2u], (i & 1u) != 0u);
}
)";
    Kit::Assets::addDirectory(assets.path());
    const auto program =
        Graphics::Shaders::Manager::instance().getComputeProgram("operations/tests/place_in_cell_check.glsl");
    GLuint buffers[2];
    glCreateBuffers(2, buffers);
    glNamedBufferData(buffers[0], GLsizeiptr(grounds.size() * sizeof(glm::vec4)), grounds.data(), GL_STATIC_DRAW);
    // Two places for each ground, plain then mirrored: ten offsets give twenty places.
    glNamedBufferData(buffers[1], GLsizeiptr(2 * grounds.size() * sizeof(glm::vec2)), nullptr, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffers[0]);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, buffers[1]);
    program->bind();
    // With a local size of 1, twenty groups give invocations 0 to 19. Invocation 5 takes ground 5
    // / 2 = 2 and, being odd, mirrors it.
    glDispatchCompute(GLuint(2 * grounds.size()), 1, 1);
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    std::vector<glm::vec2> places(2 * grounds.size());
    glGetNamedBufferSubData(buffers[1], 0, GLsizeiptr(places.size() * sizeof(glm::vec2)), places.data());
    glDeleteBuffers(2, buffers);
    glUseProgram(0);

    for (std::size_t i = 0; i < places.size(); ++i) {
        const bool mirrored = (i & 1) != 0;
        const glm::vec2 game = Ground::placeInCell(grounds[i / 2], mirrored);
        SCOPED_TRACE(::testing::Message() << "offset " << offsets[i / 2].x << ", " << offsets[i / 2].y
                                          << (mirrored ? " mirrored" : ""));
        // The shader compiler may reorder the sums: a unit in the last place.
        EXPECT_NEAR(places[i].x, game.x, 1e-6f);
        // A NaN on either side fails these comparisons, and a NaN in the game's place also fails
        // the bounds below, so damaged offsets have to come out as real places.
        EXPECT_NEAR(places[i].y, game.y, 1e-6f);
        // In the cell, whatever the offset.
        EXPECT_TRUE(game.x >= 0.0f && game.x <= 1.0f && game.y >= 0.0f && game.y <= 1.0f);
    }
}

} // namespace
