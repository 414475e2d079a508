/*
 * Runs the shader manager on small fixture files to check how includes are expanded, when a
 * program is reused and what a failed build reports. Expansion is checked twice: by the file and
 * line each source record came from, and by running the compiled program and reading back the
 * number it computes. Failures are turned into strings by messageOf and compared as text. The
 * tests share one Manager instance, so a program built by one test may already be there for the
 * next.
 */
#include "Graphics/Shaders/Manager.h"

#include "Platform/Kit/Assets.h"
#include "Util/Exception.h"

#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Graphics::Shaders::Manager;

class ShaderManagerTest : public GLTest {
protected:
    static void SetUpTestSuite() {
        GLTest::SetUpTestSuite();
        // A static initialiser runs once per process, so the fixture folder is not added again if
        // the suite is set up repeatedly.
        static const bool added = [] {
            Kit::Assets::addDirectory(DURNHOLT_TEST_FIXTURES);
            return true;
        }();
        (void)added;
    }

    Manager& manager() { return Manager::instance(); }
};

// Runs a one-invocation program that writes one float into buffer binding 0.
float runAndRead(const Kit::gl::GlslProgRef& program) {
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    // A value the tests do not expect, so a program that writes nothing cannot pass for one that
    // wrote its result.
    const float unset = -1.0f;
    glNamedBufferData(buffer, sizeof(float), &unset, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
    program->bind();
    glDispatchCompute(1, 1, 1);
    // Shader writes to the buffer are not ordered before glGetNamedBufferSubData without this
    // barrier.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    float value = unset;
    glGetNamedBufferSubData(buffer, 0, sizeof(float), &value);
    glDeleteBuffers(1, &buffer);
    return value;
}

std::vector<std::string> origins(const Graphics::Shaders::Source& source) {
    std::vector<std::string> result;
    for (const auto& record : source)
        result.push_back(record.file + ":" + std::to_string(record.line));
    return result;
}

// Returns the message of the Exception the action throws. If it throws none, the fixed text makes
// the comparison fail readably; exceptions of other types pass through to the test.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

TEST_F(ShaderManagerTest, FileIncludedTwiceAndThroughANestedIncludeArrivesOnce) {
    const auto source = manager().loadSource("shaders/manager_test/twice.comp");
    const std::vector<std::string> expected = {
        "twice.comp:1",  "twice.comp:2",    "nested.glsl:1", "constants.glsl:1", "constants.glsl:2",
        "nested.glsl:3", "twice.comp:6",    "twice.comp:7",  "twice.comp:8",     "twice.comp:9",
        "twice.comp:10",
    };
    EXPECT_EQ(origins(source), expected);
    EXPECT_FLOAT_EQ(runAndRead(manager().getComputeProgram("manager_test/twice.comp")), 0.5f);
}

TEST_F(ShaderManagerTest, MixinIsExpandedEveryTimeAndAPlainIncludeAfterItIsDropped) {
    const auto source = manager().loadSource("shaders/manager_test/mixin.comp");
    int accumulateLines = 0;
    for (const auto& record : source)
        accumulateLines += record.file == "accumulate.glsl";
    // Both records come from the mixins. If the plain include were expanded as well, the count
    // would be higher.
    EXPECT_EQ(accumulateLines, 2);
    EXPECT_FLOAT_EQ(runAndRead(manager().getComputeProgram("manager_test/mixin.comp")), 0.5f);
}

TEST_F(ShaderManagerTest, SameKeyGivesTheSameProgram) {
    const auto compute = manager().getComputeProgram("manager_test/twice.comp");
    // Compares the program references, not their contents: an equal program compiled a second time
    // would fail here.
    EXPECT_EQ(manager().getComputeProgram("manager_test/twice.comp"), compute);

    const auto render = manager().getProgram("manager_test/plain.vert", "manager_test/plain.frag");
    ASSERT_TRUE(render);
    EXPECT_FALSE(render->isCompute());
    // The attribute bindings are not part of the key: the first request decides.
    EXPECT_EQ(manager().getProgram("manager_test/plain.vert", "manager_test/plain.frag", "",
                                   {{Kit::geom::Attrib::POSITION, "position"}}),
              render);
    EXPECT_NE(manager().getComputeProgram("manager_test/mixin.comp"), compute);
}

TEST_F(ShaderManagerTest, SyntaxErrorInAnIncludedFileIsReportedByThatFileAndLine) {
    const std::string report = messageOf([&] { manager().getComputeProgram("manager_test/broken.comp"); });
    EXPECT_NE(report.find("broken_step.glsl:4\n    return result +;\n"), std::string::npos) << report;
    // The compiler's own line follows, then an empty line.
    EXPECT_NE(report.find("\n0:6("), std::string::npos) << report;
    EXPECT_EQ(report.substr(report.size() - 2), "\n\n");
    // A failed build is not cached: asking again compiles (and fails) again.
    EXPECT_EQ(messageOf([&] { manager().getComputeProgram("manager_test/broken.comp"); }), report);
}

TEST_F(ShaderManagerTest, RenderCompileFailureNamesTheFiles) {
    const std::string report =
        messageOf([&] { manager().getProgram("manager_test/plain.vert", "manager_test/broken.frag"); });
    // Only the beginning is compared, by a search that may match at position 0 alone, since the
    // rest is the driver's own wording. The list of files ends with a space before the line break.
    EXPECT_EQ(report.rfind("Compiling manager_test/plain.vert manager_test/broken.frag \nfragment", 0), 0u)
        << report;
}

TEST_F(ShaderManagerTest, MissingFileIsReportedByItsPath) {
    struct Case {
        const char* what;
        std::function<void()> request;
        std::string message;
    };
    // Messages are compared in full. They give the path with the "shaders/" folder in front, which
    // the requests leave out, and for a missing include they name the included file, not the one
    // asking for it.
    const std::vector<Case> cases = {
        {"compute file", [&] { manager().getComputeProgram("manager_test/absent.comp"); },
         "could not open shader shaders/manager_test/absent.comp"},
        {"included file", [&] { manager().getComputeProgram("manager_test/missing_include.comp"); },
         "could not open shader shaders/manager_test/not_there.glsl"},
        {"vertex file", [&] { manager().getProgram("manager_test/absent.vert", "manager_test/plain.frag"); },
         "could not open shader shaders/manager_test/absent.vert"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf(c.request), c.message) << c.what;
}

} // namespace
