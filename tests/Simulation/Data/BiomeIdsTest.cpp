/*
 * Holds the biome list in the code against the other places that must agree with it: the
 * definitions in the config file, the bytes stored in layers, the channel names of the additional
 * layer and the generated shader include. The last test goes furthest, writing a compute shader
 * from the list, running it and comparing the numbers it saw with those in C++.
 */
#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/Assets.h"
#include "Simulation/Biomes/DefinitionFiles.h"
#include "Simulation/Data/Layers/BiomeIdsGlsl.h"
#include "Simulation/Data/Layers/Biomes/Additional.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace BiomeIds = Simulation::Data::Layers::BiomeIds;

// A suite of its own for the tests that need the GL fixture, since GoogleTest does not allow TEST
// and TEST_F to share a suite name.
class BiomeIdsTest : public GLTest {};

// Read in binary so that line endings reach the comparison untranslated. A file that can't be
// opened gives an empty string.
std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(BiomeIds, TheDefinitionsTheGameLoadsComeInTheListsOrder) {
    // A definition's id is its place in the file: the plants, palettes and
    // lighting of biome n must be those of the list's biome n.
    const auto written = Kit::Assets::find("config/biomes.nbt");
    ASSERT_TRUE(written) << "the build writes config/biomes.nbt";
    const auto definitions = Simulation::Biomes::readBiomeConfig(*written);
    // Fatal, because the loop indexes the definitions by id.
    ASSERT_EQ(definitions.size(), BiomeIds::all.size());
    for (const auto& biome : BiomeIds::all) {
        EXPECT_EQ(definitions[std::size_t(biome.id)].name, biome.name) << biome.id;
        EXPECT_EQ(BiomeIds::idOf(biome.name), biome.id);
    }
    EXPECT_FALSE(BiomeIds::idOf("grass"));
    // The count is one past the last id, so it names no biome.
    EXPECT_EQ(BiomeIds::nameOf(BiomeIds::count), "unknown");
}

TEST(BiomeIds, EveryByteReadsBackAsItsId) {
    // An id is stored as byte / 255: 51 is held as about 0.2 and must read back as 51, not 50.
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(BiomeIds::fromStored(float(std::uint8_t(byte)) / 255.0f), byte);
    EXPECT_EQ(BiomeIds::fromStored(BiomeIds::stored(BiomeIds::barren)), BiomeIds::barren);
}

TEST_F(BiomeIdsTest, TheGrowthCountersAreTheAdditionalLayersChannels) {
    const Simulation::Data::Layers::Biomes::Additional additional({8, 8}, {0, 0}, 1);
    const auto& names = additional.channelNames();
    ASSERT_EQ(names.size(), 16u);
    for (std::size_t kind = 0; kind < BiomeIds::kindNames.size(); ++kind)
        EXPECT_EQ(names[kind], BiomeIds::kindNames[kind]);
    // The channel right after the last kind is the first spare one, so a kind added to the list
    // without its channel shows up here.
    EXPECT_EQ(names[BiomeIds::Kind::count], "unused1");
}

TEST_F(BiomeIdsTest, TheShadersIncludeTheListTheGameReads) {
    const auto written = Kit::Assets::find("shaders/generated/biome_ids.glsl");
    ASSERT_TRUE(written) << "the build writes shaders/generated/biome_ids.glsl";
    EXPECT_EQ(contents(*written), BiomeIds::glsl());

    // And the shader compiler sees the same numbers.
    TempFolder assets;
    std::filesystem::create_directories(assets / "shaders/operations/tests");
    std::string check = "#version 450\n#include \"generated/biome_ids.glsl\"\n"
                        "layout(local_size_x = 1) in;\n"
                        "layout(std430, binding = 0) writeonly buffer Values { int values[]; };\n"
                        "void main() {\n";
    std::vector<int> expected;
    // The slot is the size of the expected list before the value is appended, which keeps shader
    // slot i and expected value i in step. The first biome takes slot 0 for its id and slot 1 for
    // its kind.
    const auto add = [&](const std::string& expression, int value) {
        check += fmt::format("    values[{}] = {};\n", expected.size(), expression);
        expected.push_back(value);
    };
    for (const auto& biome : BiomeIds::all) {
        add("BIOME_" + BiomeIds::upper(biome.name), biome.id);
        add(fmt::format("BIOME_KIND[{}]", biome.id), biome.kind);
    }
    add("BIOME_COUNT", BiomeIds::count);
    for (std::size_t kind = 0; kind < BiomeIds::kindNames.size(); ++kind)
        add("KIND_" + BiomeIds::upper(BiomeIds::kindNames[kind]), int(kind));
    add("KIND_COUNT", BiomeIds::Kind::count);
    add("BIOME_PALETTE_TREES", BiomeIds::PaletteRow::trees);
    add("BIOME_PALETTE_SHRUBS", BiomeIds::PaletteRow::shrubs);
    check += "}\n";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // shader is loaded.
    std::ofstream(assets / "shaders/operations/tests/biome_ids_check.glsl") << check;
    Kit::Assets::addDirectory(assets.path());
    const auto program =
        Graphics::Shaders::Manager::instance().getComputeProgram("operations/tests/biome_ids_check.glsl");
    GLuint buffer;
    glCreateBuffers(1, &buffer);
    // One int per slot. The std430 layout packs the ints without gaps, so the buffer can be read
    // straight into a vector.
    glNamedBufferData(buffer, GLsizeiptr(expected.size() * sizeof(int)), nullptr, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
    program->bind();
    // One group of local size 1: a single invocation writes every slot.
    glDispatchCompute(1, 1, 1);
    // Makes the shader's writes visible to the buffer read below, which could otherwise return old
    // contents.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    std::vector<int> values(expected.size());
    glGetNamedBufferSubData(buffer, 0, GLsizeiptr(values.size() * sizeof(int)), values.data());
    glDeleteBuffers(1, &buffer);
    glUseProgram(0);
    EXPECT_EQ(values, expected);
}

} // namespace
