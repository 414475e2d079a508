/*
 * Checks atomic replacement of files in a real folder: new text goes into a temporary file beside
 * the target and takes the target's name only on commit. Each test makes its own TempFolder, so
 * the folder's entry count tells whether a temporary was left behind. The write tests go through
 * writeAtomically or through an AtomicFile that is committed or dropped. The last two pin the
 * temporary's name pattern and the searches that find such files by it.
 */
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

// Counts direct children only, hidden ones included. A folder counts as one entry whatever it
// holds.
size_t entriesIn(const fs::path& folder) {
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNothingBeside) {
    TempFolder folder;
    const auto target = folder / "settings.json";
    writeFile(target, "old");
    // 0640 differs both from the 0600 that mkstemp gives and from the 0644 that a umask of 022
    // leaves, so a pass shows the mode was carried over from the old file.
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
    // A rename is atomic only within one file system, so the temporary must sit in the target's
    // own folder.
    EXPECT_EQ(first.temporaryPath().parent_path(), target.parent_path());
    first.write("first");
    second.write("second");
    // Committed in the opposite order to opening: the last commit wins whole, so "first" replaces
    // "second" and both temporaries are gone.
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
        // The inner scope ends without a commit, so the destructor has to remove the temporary.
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
        // The error carries the path the caller asked for, not that of the temporary.
        EXPECT_EQ(error.target(), folder / "missing" / "settings.json");
        EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos) << error.what();
    }
    // A folder where the file belongs: the rename fails, nothing is left over.
    fs::create_directories(folder / "settings.json" / "inside");
    EXPECT_THROW(Files::writeAtomically(folder / "settings.json", "x"), Files::WriteError);
    EXPECT_TRUE(fs::is_directory(folder / "settings.json" / "inside"));
    // The one entry is the folder settings.json itself; a leftover temporary would make it two.
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(AtomicFile, TheTemporaryIsHiddenAndOfOurOwnPattern) {
    TempFolder folder;
    Files::AtomicFile file(folder / "config.json");
    const std::string name = file.temporaryPath().filename().string();
    // The X's only stand for length: 17 characters of fixed prefix and 6 that vary, 23 in all.
    ASSERT_EQ(name.size(), std::string(".config.json.tmp-XXXXXX").size()) << name;
    EXPECT_EQ(name.substr(0, 17), ".config.json.tmp-") << name;
    // The AtomicFile is still open here, so the search also lists the temporary of a write in
    // progress.
    EXPECT_EQ(Files::strayTemporaries(folder / "config.json"), std::vector<fs::path>{file.temporaryPath()});
}

// Only plain files of exactly the pattern our writes make are ours; the
// player's backups, other suffixes, folders and links are not.
TEST(AtomicFile, StrayTemporariesAreFoundAndNothingElse) {
    TempFolder folder;
    const auto target = folder / "config.json";
    // The near misses each break one rule: Ab12Z has five characters, Ab12Z9x seven, and Ab_2Z9
    // one that is neither letter nor digit. The name with two leading dots would belong to a file
    // called .config.json.
    const struct {
        const char* name;
        bool ours;
    } files[] = {
        {".config.json.tmp-Ab12Z9", true},
        {".config.json.tmp-000000", true},
        {"config.json", false},
        {"config.json.damaged", false},
        {"config.json.backup", false},
        {"config.json.before", false},
        {"config.json.Ab12Z9", false},
        {"config.json.tmp", false},
        {"config.json.tmp-Ab12Z9", false},
        {".config.json.tmp-Ab12Z", false},
        {".config.json.tmp-Ab12Z9x", false},
        {".config.json.tmp-Ab_2Z9", false},
        {".other.json.tmp-Ab12Z9", false},
        {"..config.json.tmp-Ab12Z9", false},
    };
    std::vector<fs::path> expected;
    for (const auto& file : files) {
        writeFile(folder / file.name, "x");
        if (file.ours)
            expected.push_back(folder / file.name);
    }
    // This name and the link's below fit the pattern fully, so only the kind of entry rules them
    // out. The link points to an existing plain file, so a check that followed links would wrongly
    // accept it.
    fs::create_directories(folder / ".config.json.tmp-QQQQQQ" / "inside");
    fs::create_symlink(folder / "config.json", folder / ".config.json.tmp-Link01");
    auto found = Files::strayTemporaries(target);
    // Directory order is unspecified, so both lists are sorted before they are compared.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    // The same for every save of a kind in the folder, whatever its name.
    for (const char* name : {".island.dhs.tmp-a1B2c3", "island.dhs.backup", "town.dhs.2023v2", "town.dhs.old",
                             ".dhs.tmp-a1B2c3", "..dhs.tmp-a1B2c3", ".island.dhsx.tmp-a1B2c3"})
        writeFile(folder / name, "x");
    fs::create_directories(folder / ".lake.dhs.tmp-Folder");
    // The config.json temporaries made above are still in the folder and must be left out for
    // their other extension, as must names with nothing before .dhs.
    EXPECT_EQ(Files::strayTemporariesOfKind(folder.path(), ".dhs"), std::vector<fs::path>{folder / ".island.dhs.tmp-a1B2c3"});
}

} // namespace
