/*
 * Checks how the shader manager expands include lines into one flat list of lines, each still
 * carrying the file and line number it came from. The table test writes a case's files into a
 * temporary asset folder, loads the first through the shared Manager and compares the list as
 * text; the last test expects an exception instead. The files must be on disk before loadSource
 * runs, and their ShaderFiles object has to live until it returns.
 */
#include "Graphics/Shaders/Manager.h"

#include "Platform/Kit/Assets.h"
#include "Util/Exception.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Graphics::Shaders::Manager;

// Shader files written for one case into a fresh asset folder.
class ShaderFiles {
public:
    ShaderFiles() { Kit::Assets::addDirectory(folder.path()); }

    void write(const std::string& name, const std::string& text) {
        // Names are relative to shaders/: the tests add that prefix when they load, while the
        // include lines inside the files leave it out.
        const auto path = folder / "shaders" / name;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps "\r\n" and a missing final newline exactly as a case spells them. The
        // unnamed stream closes at the end of the statement, so the text is on disk before a load.
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    TempFolder folder;
};

std::vector<std::string> describe(const Graphics::Shaders::Source& source) {
    std::vector<std::string> result;
    for (const auto& record : source)
        result.push_back(record.file + ":" + std::to_string(record.line) + ":" + record.text);
    return result;
}

struct ExpansionCase {
    const char* behaviour;
    std::vector<std::pair<std::string, std::string>> files; // the first is loaded
    std::vector<std::string> expected;
};

TEST(ShaderSourceExpansion, IncludeLinesAreRecognisedAsWritten) {
    const std::string one = "expansion/one.glsl";
    const std::vector<ExpansionCase> cases = {
        {"a commented-out include stays as text",
         {{"expansion/top.glsl", "// #include \"expansion/one.glsl\"\n"}, {one, "one\n"}},
         {"top.glsl:1:// #include \"expansion/one.glsl\""}},
        {"an include with a trailing comment is an include",
         {{"expansion/top.glsl", "#include \"expansion/one.glsl\" // helpers\n"}, {one, "one\n"}},
         {"one.glsl:1:one"}},
        {"an include need not start the line, and its name may run to the line end",
         {{"expansion/top.glsl", "  #include \"expansion/one.glsl\n"}, {one, "one\n"}},
         {"one.glsl:1:one"}},
        {"mixin after the opening quote does not make a mixin",
         {{"expansion/top.glsl", "#include \"expansion/one.glsl\"\n#include \"expansion/one.glsl\" // mixin\n"},
          {one, "one\n"}},
         {"one.glsl:1:one"}},
        {"a mixin repeats, and a plain include after it is dropped",
         {{"expansion/top.glsl",
           "#include mixin \"expansion/one.glsl\"\n#include mixin \"expansion/one.glsl\"\n#include \"expansion/one.glsl\"\n"},
          {one, "one\n"}},
         {"one.glsl:1:one", "one.glsl:1:one"}},
        {"lines after an include keep their numbers on disk",
         {{"expansion/top.glsl", "a\nb\n#include \"expansion/one.glsl\"\nd\ne\n"}, {one, "1\n2\n3\n4"}},
         {"top.glsl:1:a", "top.glsl:2:b", "one.glsl:1:1", "one.glsl:2:2", "one.glsl:3:3", "one.glsl:4:4",
          "top.glsl:4:d", "top.glsl:5:e"}},
        {"Windows line ends are not part of a line",
         {{"expansion/top.glsl", "a\r\n#include \"expansion/one.glsl\"\r\n"}, {one, "one\r\n"}},
         {"top.glsl:1:a", "one.glsl:1:one"}},
    };
    for (const auto& c : cases) {
        // The cases reuse the same file names with different text, so each needs a folder of its
        // own.
        ShaderFiles files;
        for (const auto& [name, text] : c.files)
            files.write(name, text);
        EXPECT_EQ(describe(Manager::instance().loadSource("shaders/" + c.files.front().first)), c.expected)
            << c.behaviour;
    }
}

// The way back to a.glsl is a mixin, which may repeat, so dropping files already included would
// not end this loop. The message must name the whole chain, from the loaded file round to itself.
TEST(ShaderSourceExpansion, FileThatIncludesItselfIsRefused) {
    ShaderFiles files;
    files.write("cycle/a.glsl", "#include \"cycle/b.glsl\"\n");
    files.write("cycle/b.glsl", "#include mixin \"cycle/a.glsl\"\n");
    try {
        Manager::instance().loadSource("shaders/cycle/a.glsl");
        FAIL() << "a cycle of includes was expanded";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(),
                     "shader includes itself: shaders/cycle/a.glsl -> shaders/cycle/b.glsl -> shaders/cycle/a.glsl");
    }
}

} // namespace
