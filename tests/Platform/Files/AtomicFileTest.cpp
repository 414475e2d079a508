#include "Platform/Files/AtomicFile.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

size_t entriesIn(const fs::path& folder) {
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNothingBeside) {
    TempFolder folder;
    const auto target = folder / "settings.json";
    writeFile(target, "old");
    chmod(target.c_str(), 0640);
    Files::writeAtomically(target, "new content");
    EXPECT_EQ(readFile(target), "new content");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the player's file keeps its mode";
}

TEST(AtomicFile, TwoWritersOfOneFileUseTwoTemporaryFiles) {
    TempFolder folder;
    const auto target = folder / "settings.json";
    Files::AtomicFile first(target), second(target);
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
    EXPECT_EQ(first.temporaryPath().parent_path(), target.parent_path());
    first.write("first");
    second.write("second");
    second.commit();
    first.commit();
    EXPECT_EQ(readFile(target), "first");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(AtomicFile, AnUnfinishedWriteLeavesTheOldFileAndNoTemporary) {
    TempFolder folder;
    const auto target = folder / "settings.json";
    writeFile(target, "old");
    {
        Files::AtomicFile file(target);
        file.write("half of the new");
    }
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(AtomicFile, FailuresNameTheFileAndTheReason) {
    TempFolder folder;
    // No folder to make the temporary file in.
    try {
        Files::writeAtomically(folder / "missing" / "settings.json", "x");
        FAIL() << "wrote into a missing folder";
    } catch (const Files::WriteError& error) {
        EXPECT_EQ(error.target(), folder / "missing" / "settings.json");
        EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos) << error.what();
    }
    // A folder where the file belongs: the rename fails, nothing is left over.
    fs::create_directories(folder / "settings.json" / "inside");
    EXPECT_THROW(Files::writeAtomically(folder / "settings.json", "x"), Files::WriteError);
    EXPECT_TRUE(fs::is_directory(folder / "settings.json" / "inside"));
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(AtomicFile, StrayTemporariesAreFoundAndNothingElse) {
    TempFolder folder;
    const auto target = folder / "config.json";
    for (const char* name : {"config.json", "config.json.damaged", "config.json.Ab12Z9", "config.json.tmp",
                             "other.json.Ab12Z9", "config.json.ab1", "config.json.a-b_cd"})
        writeFile(folder / name, "x");
    fs::create_directories(folder / "config.json.QQQQQQ");
    auto found = Files::strayTemporaries(target);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<fs::path>{folder / "config.json.Ab12Z9", folder / "config.json.QQQQQQ",
                                            folder / "config.json.tmp"}));
}

} // namespace
