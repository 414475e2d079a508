// The start-up list of programs, built with the game's own shader files on a
// headless context: every entry compiles, and afterwards a request for a
// listed program is served from the cache while any other load is reported.
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Shaders/ProgramList.h"

#include "Platform/Kit/Assets.h"
#include "Util/Assert.h"

#include "Support/GLTest.h"

#include <map>
#include <string>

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

} // namespace
