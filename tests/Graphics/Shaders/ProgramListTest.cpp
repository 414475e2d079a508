// The start-up list of programs, built with the game's own shader files on a
// headless context: every entry compiles, and afterwards a request for a
// listed program is served from the cache while any other load is reported.
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Shaders/ProgramList.h"

#include "Platform/Kit/Assets.h"
#include "Util/Assert.h"

#include "Support/GLTest.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Graphics::Shaders::Manager;
using Graphics::Shaders::ProgramRequest;

constexpr const char* runtimeLoad = "shader should not be loaded at runtime";

bool runtimeLoadReported() {
    for (const std::string& text : Util::reportedAssertTexts())
        if (text.find(runtimeLoad) != std::string::npos)
            return true;
    return false;
}

Kit::gl::GlslProgRef request(const ProgramRequest& program) {
    Manager& manager = Manager::instance();
    return program.kind == ProgramRequest::Kind::Compute
               ? manager.getComputeProgram(program.vertex)
               : manager.getProgram(program.vertex, program.fragment, program.geometry);
}

class ProgramList : public GLTest {};

TEST_F(ProgramList, EveryListedProgramBuildsAndIsThenServedWithoutReadingAFile) {
    Manager& manager = Manager::instance();
    ASSERT_FALSE(manager.isPrecompiled());
    ASSERT_NO_THROW(manager.precompileAll());
    EXPECT_TRUE(manager.isPrecompiled());
    EXPECT_FALSE(runtimeLoadReported()) << "the list itself repeats a program under another name";

    // The same program object a second time: nothing was compiled again.
    std::map<std::string, Kit::gl::GlslProgRef> built;
    for (const ProgramRequest& program : Graphics::Shaders::precompiledPrograms()) {
        const auto first = request(program);
        ASSERT_TRUE(first) << program.describe();
        EXPECT_EQ(first->isCompute(), program.kind == ProgramRequest::Kind::Compute) << program.describe();
        const auto [place, added] = built.emplace(program.key(), first);
        EXPECT_EQ(place->second, first) << program.describe();
    }
    EXPECT_FALSE(runtimeLoadReported());

    // A program left off the list still builds, but is reported: it would
    // stall the frame that first asks for it.
    Kit::Assets::addDirectory(DURNHOLT_TEST_FIXTURES);
    EXPECT_TRUE(manager.getComputeProgram("manager_test/twice.comp"));
    EXPECT_TRUE(runtimeLoadReported());
}

// The requests of one kind, numbered from 1 in list order.
std::vector<ProgramRequest> ofKind(ProgramRequest::Kind kind) {
    std::vector<ProgramRequest> found;
    for (const ProgramRequest& program : Graphics::Shaders::precompiledPrograms())
        if (program.kind == kind)
            found.push_back(program);
    return found;
}

// The list's shape. Every compute program is built once; the lighting's
// debug variant is on the list as well, so choosing that view reads no file.
TEST(ProgramListShape, CountsOfEachKindAndOfDistinctPrograms) {
    const auto& list = Graphics::Shaders::precompiledPrograms();
    std::set<std::string> keys;
    for (const ProgramRequest& program : list)
        keys.insert(program.key());
    EXPECT_EQ(ofKind(ProgramRequest::Kind::Render).size(), 81u);
    EXPECT_EQ(ofKind(ProgramRequest::Kind::Compute).size(), 37u);
    EXPECT_EQ(list.size(), 118u);
    // Only the two repeated render entries share a key.
    EXPECT_EQ(keys.size(), list.size() - 2);
}

TEST(ProgramListShape, RepeatedRenderEntriesNameTheSameProgram) {
    const auto render = ofKind(ProgramRequest::Kind::Render);
    ASSERT_EQ(render.size(), 81u);
    struct Case {
        int later, earlier;
        const char* fragment;
    };
    for (const Case& c : {Case{12, 10, "operations/set_float.frag"}, Case{14, 3, "operations/water/max_update.frag"}}) {
        SCOPED_TRACE(c.later);
        EXPECT_EQ(render[c.later - 1].key(), render[c.earlier - 1].key());
        EXPECT_EQ(render[c.earlier - 1].fragment, c.fragment);
        // Between the two, no other entry builds the same program.
        for (int other = c.earlier + 1; other < c.later; ++other)
            EXPECT_NE(render[other - 1].key(), render[c.earlier - 1].key()) << other;
    }
}

TEST(ProgramListShape, OnlyTheThirteenGeometryProgramsKeyOnTheirGeometryFile) {
    const std::vector<std::pair<int, std::string>> expected{
        {1, "shader_test.geom"},
        {43, "meshes/biomes/biome.geom"},
        {44, "meshes/biomes/biome_multiview.geom"},
        {45, "meshes/biomes/biome.geom"},
        {46, "meshes/biomes/biome_multiview.geom"},
        {47, "meshes/biomes/biome.geom"},
        {48, "meshes/biomes/biome_multiview.geom"},
        {49, "meshes/biomes/biome.geom"},
        {50, "meshes/biomes/biome_multiview.geom"},
        {51, "meshes/biomes/captured_cards.geom"},
        {52, "meshes/biomes/captured_cards_multiview.geom"},
        {54, "meshes/collision.geom"},
        {58, "meshes/numerical.geom"},
    };
    const auto render = ofKind(ProgramRequest::Kind::Render);
    ASSERT_EQ(render.size(), 81u);
    for (int number = 1; number <= int(render.size()); ++number) {
        const ProgramRequest& program = render[number - 1];
        const auto wanted = std::find_if(expected.begin(), expected.end(),
                                         [&](const auto& entry) { return entry.first == number; });
        const std::string key = program.key();
        if (wanted == expected.end()) {
            EXPECT_TRUE(program.geometry.empty()) << number << " " << program.describe();
            EXPECT_EQ(key.substr(key.size() - 4), "____") << number;
        } else {
            EXPECT_EQ(program.geometry, wanted->second) << number;
            EXPECT_EQ(key.substr(key.size() - wanted->second.size()), wanted->second) << number;
        }
    }
    for (const ProgramRequest& program : ofKind(ProgramRequest::Kind::Compute))
        EXPECT_EQ(program.key(), program.vertex + "__compute");
}

} // namespace
