/*
 * Feeds hand-written compiler logs to the shader manager and checks how their line numbers are
 * found and turned into file names and lines. No shader is compiled, so the wording of several
 * drivers can be covered on one machine. translateErrors is tested directly, mapErrorLine through
 * the text of the exception it throws.
 */
#include "Graphics/Shaders/Manager.h"

#include "Util/Assert.h"
#include "Util/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Graphics::Shaders::Manager;

// References are expected in the order they stand in the log, and one log line may hold several:
// "0(3) : error: see (4)" yields 3 and 4.
TEST(ShaderErrorReport, LineReferencesAreFoundInTheLog) {
    struct Case {
        const char* log;
        std::vector<int> lines;
    };
    const std::vector<Case> cases = {
        // Mesa: the line comes before the bracketed column.
        {"0:12(5): error: syntax error, unexpected ';'", {12}},
        {"0(57) : error C1008: undefined variable", {57}},
        {"0(3) : error: see (4)", {3, 4}},
        {"compute shader failed to compile:\n0:2(1): error: a\n0:7(19): error: b\n", {2, 7}},
        {"program failed to link", {}},
    };
    for (const auto& c : cases) {
        std::vector<int> lines;
        for (const auto& reference : Manager::translateErrors(c.log))
            lines.push_back(reference.line);
        EXPECT_EQ(lines, c.lines) << c.log;
    }
    const auto shared = Manager::translateErrors("x\n0(3) : error: see (4)");
    ASSERT_EQ(shared.size(), 2u);
    // Both references carry the full log line they came from, without the "x" line before it.
    EXPECT_EQ(shared[1].logLine, "0(3) : error: see (4)");
}

std::string reportFor(const std::string& log) {
    const Graphics::Shaders::Source source = {{"#version 450", "pass.comp", 1}, {"float x = ;", "step.glsl", 12}};
    try {
        Manager::instance().mapErrorLine(Kit::gl::GlslProgExc(log), source);
    } catch (const Exception& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

TEST(ShaderErrorReport, EachReferenceNamesItsFileAndLine) {
    EXPECT_EQ(reportFor("compute shader failed to compile:\n0:2(11): error: syntax error\n"),
              "step.glsl:12\nfloat x = ;\n0:2(11): error: syntax error\n\n");
}

TEST(ShaderErrorReport, ReferenceOutsideTheSourceKeepsTheCompilersLineAlone) {
    // The source has two lines, so 0 and 99999999999 both miss it; the latter does not even fit a
    // 32-bit int.
    EXPECT_EQ(reportFor("0:0(1): error: before\n0:99999999999(1): error: far beyond\n"),
              "0:0(1): error: before\n\n0:99999999999(1): error: far beyond\n\n");
    bool asserted = false;
    for (const auto& text : Util::reportedAssertTexts())
        asserted |= text.rfind("line number out of bounds", 0) == 0;
    EXPECT_TRUE(asserted);
}

TEST(ShaderErrorReport, LogWithoutReferencesIsReportedAsItIs) {
    EXPECT_EQ(reportFor("program failed to link:\nno main"), "program failed to link:\nno main");
}

} // namespace
