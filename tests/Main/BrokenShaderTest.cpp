// The real game binary started over an asset folder holding one broken
// shader: the start stops before any menu, through the protected runner,
// with a crash report and output that name the program and the faulty line.
#include "GameProcess.h"
#include "Support/Reports.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

struct BrokenCase {
    const char* what;
    const char* file;       // under "shaders"
    const char* source;
    std::string program;    // as the crash report names it
    std::string said;       // on the game's output
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.what; }

class BrokenShader : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenShader, StopsTheStartWithAReportNamingTheProgram) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    const BrokenCase& c = GetParam();
    // The game looks for its assets beside its binary first, so a copy of the
    // binary next to a folder with the one broken file finds that file and
    // everything else in the source tree's assets.
    TempFolder install;
    const fs::path binary = install / "durnholt";
    fs::copy_file(DURNHOLT_GAME_BINARY, binary);
    const fs::path shader = install / "assets" / "shaders" / c.file;
    fs::create_directories(shader.parent_path());
    std::ofstream(shader) << c.source;

    TempFolder logs;
    GameProcess::Options options;
    options.output = logs / "output.txt";
    options.display = true;
    options.settings = R"("crash_reporting_enabled": "true",)";
    GameProcess game(options, binary);
    ASSERT_TRUE(game.started());
    const auto code = game.waitForExit(std::chrono::seconds(180));
    ASSERT_TRUE(code.has_value()) << "the game kept running";
    EXPECT_EQ(*code, 1) << game.output();
    EXPECT_TRUE(contains(game.output(), c.said)) << game.output();

    bool named = false;
    for (const std::string& report : readReports(game.configPath().parent_path() / "reports"))
        named = named || contains(report, "Shader program " + c.program + " could not be built");
    EXPECT_TRUE(named) << "no crash report names " << c.program;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, BrokenShader,
    ::testing::Values(
        BrokenCase{"compute", "operations/water/flow_step1.glsl",
                   "#version 450\nlayout(local_size_x = 8, local_size_y = 8) in;\nvoid main() {\n"
                   "    float broken = 1.0 +;\n}\n",
                   "operations/water/flow_step1.glsl", "flow_step1.glsl:4\n    float broken = 1.0 +;"},
        BrokenCase{"render", "meshes/land.frag", "#version 450\nout vec4 colour;\nvoid main() { colour = vec4(1.0 }\n",
                   "meshes/land.vert meshes/land.frag", "Compiling meshes/land.vert meshes/land.frag"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.what); });

} // namespace
