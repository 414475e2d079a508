// Exports are written beside their place and moved in whole: what was at the
// place before stays untouched until the new export is complete, and is then
// replaced, never merged with it.
#include "Simulation/Export/ExportFailed.h"
#include "Simulation/Export/Staging.h"
#include "Support/SmallDisk.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using Simulation::Export::ExportFailed;
using Simulation::Export::Staging;
namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every entry under the folder, relative to it, sorted.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Staging, TheExportAppearsOnlyWhenCommittedAndReplacesWhatWasThereWhole) {
    struct Case {
        const char* name;
        // What the place holds before: nothing, a folder of an earlier
        // export, or a file.
        std::vector<std::pair<std::string, std::string>> before;
        bool commit;
        std::vector<std::string> after;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"new place", {}, true, {"world", "world/level.dat", "world/region", "world/region/r.0.0.mca"}, false},
        {"earlier world", {{"world/region/r.5.5.mca", "old"}, {"world/level.dat", "old"}}, true,
         {"world", "world/level.dat", "world/region", "world/region/r.0.0.mca"}, true},
        {"a file in the way", {{"world", "a file"}}, true,
         {"world", "world/level.dat", "world/region", "world/region/r.0.0.mca"}, true},
        {"cancelled over an earlier world", {{"world/level.dat", "old"}}, false, {"world", "world/level.dat"}, false},
        {"cancelled in a new place", {}, false, {}, false},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        for (const auto& [path, text] : c.before)
            writeText(folder / path, text);
        bool replaced = false;
        {
            Staging staging(folder / "world");
            fs::create_directories(staging.path() / "region");
            staging.writeFile(staging.path() / "level.dat", "new", 3);
            staging.writeFile(staging.path() / "region" / "r.0.0.mca", "new", 3);
            // Nothing shows at the place while the export is written.
            if (c.before.empty())
                EXPECT_FALSE(fs::exists(folder / "world")) << c.name;
            if (c.commit)
                replaced = staging.commit();
        }
        EXPECT_EQ(entries(folder.path()), c.after) << c.name;
        EXPECT_EQ(replaced, c.replaced) << c.name;
        if (c.commit)
            EXPECT_EQ(readText(folder / "world" / "level.dat"), "new") << c.name;
        else if (!c.before.empty())
            EXPECT_EQ(readText(folder / "world" / "level.dat"), "old") << c.name;
    }
}

TEST(Staging, AFileExportReplacesTheEarlierFile) {
    TempFolder folder;
    writeText(folder / "maps" / "heights.png", "old");
    {
        Staging staging(folder / "maps" / "heights.png");
        staging.writeFile(staging.path(), "new", 3);
        EXPECT_TRUE(staging.commit());
    }
    EXPECT_EQ(entries(folder / "maps"), std::vector<std::string>{"heights.png"});
    EXPECT_EQ(readText(folder / "maps" / "heights.png"), "new");
}

TEST(Staging, AWriteFailureNamesTheFileThePlayerKnowsAndWhy) {
    TempFolder folder;
    Staging staging(folder / "world");
    try {
        staging.writeFile(staging.path() / "region" / "r.0.0.mca", "x", 1);
        FAIL() << "wrote into a folder that does not exist";
    } catch (const ExportFailed& failure) {
        EXPECT_EQ(failure.message,
                  "Could not write " + (folder / "world" / "region" / "r.0.0.mca").string() +
                      ": No such file or directory");
    }
    try {
        throw fs::filesystem_error("cannot copy file", staging.path() / "a", staging.path() / "datapacks" / "b",
                                   std::make_error_code(std::errc::no_space_on_device));
    } catch (const std::exception& failure) {
        EXPECT_THROW(
            {
                try {
                    staging.rethrowAsWriteFailure(failure);
                } catch (const ExportFailed& told) {
                    EXPECT_EQ(told.message, "Could not write " + (folder / "world" / "datapacks" / "b").string() +
                                                ": the disk is full");
                    throw;
                }
            },
            ExportFailed);
    }
}

TEST(Staging, AFullDiskFailsTheWriteAndLeavesNothing) {
    SmallDisk disk(64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason;
    const std::vector<char> region(256 * 1024, 'r');
    {
        Staging staging(disk.path() / "world");
        try {
            staging.writeFile(staging.path(), region.data(), region.size());
            FAIL() << "a quarter megabyte fitted a 64 KiB disk";
        } catch (const ExportFailed& failure) {
            EXPECT_EQ(failure.message,
                      "Could not write " + (disk.path() / "world").string() + ": the disk is full");
        }
    }
    EXPECT_TRUE(fs::is_empty(disk.path()));
}

// How far an export got before the process was killed.
enum class KilledAt { Writing, BetweenTheRenames, BeforeTheCleanUp };

// An export of "new" over the target, in a process of its own killed at the
// step: nothing of the process's own clean-up runs.
void exportKilled(const fs::path& target, KilledAt when) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Staging staging(target);
        fs::create_directories(staging.path());
        staging.writeFile(staging.path() / "level.dat", "new", 3);
        // The two renames of a commit, one at a time.
        if (when != KilledAt::Writing && fs::exists(target))
            fs::rename(target, staging.earlierPath());
        if (when == KilledAt::BeforeTheCleanUp)
            fs::rename(staging.path(), target);
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// A kill at any step leaves the earlier export or the new one under the
// name; the next start (or export in the folder) puts back an earlier one
// left aside and removes what the killed export left.
TEST(Staging, AKilledExportLeavesTheOldOrTheNewAndItsFolderGoesAtTheNextStart) {
    const struct {
        const char* name;
        bool earlier;
        KilledAt when;
        const char* after; // level.dat at the name; empty: nothing there
    } cases[] = {
        {"killed while writing a new place", false, KilledAt::Writing, ""},
        {"killed while writing over an earlier world", true, KilledAt::Writing, "old"},
        {"killed between the two renames", true, KilledAt::BetweenTheRenames, "old"},
        {"killed before the clean-up", true, KilledAt::BeforeTheCleanUp, "new"},
        {"killed before the clean-up in a new place", false, KilledAt::BeforeTheCleanUp, "new"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        if (c.earlier)
            writeText(folder / "world" / "level.dat", "old");
        exportKilled(folder / "world", c.when);
        testing::internal::CaptureStderr();
        Staging::removeUnfinished(folder.path());
        const std::string said = testing::internal::GetCapturedStderr();
        if (*c.after) {
            EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"world", "world/level.dat"})) << c.name;
            EXPECT_EQ(readText(folder / "world" / "level.dat"), c.after) << c.name;
        } else {
            EXPECT_TRUE(entries(folder.path()).empty()) << c.name;
        }
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(".world.partial-"), std::string::npos) << said;
        // Said once: nothing is left for a later start.
        testing::internal::CaptureStderr();
        Staging::removeUnfinished(folder.path());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    }
}

// The next export in the folder clears what a killed one left, and puts
// the earlier world back before it looks whether it replaces one.
TEST(Staging, TheNextExportClearsWhatAKilledOneLeft) {
    TempFolder folder;
    writeText(folder / "world" / "level.dat", "old");
    exportKilled(folder / "world", KilledAt::BetweenTheRenames);
    ASSERT_FALSE(fs::exists(folder / "world"));
    testing::internal::CaptureStderr();
    {
        Staging staging(folder / "other");
        EXPECT_EQ(readText(folder / "world" / "level.dat"), "old");
        staging.writeFile(staging.path(), "x", 1);
        staging.commit();
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"other", "world", "world/level.dat"}));
}

// Only our own hidden folders, named exactly as an export names them, are
// taken; nothing of the player's, and no export of this process still going.
TEST(Staging, OnlyOurOwnUnfinishedExportFoldersAreRemoved) {
    TempFolder folder;
    const struct {
        const char* name;
        bool folder;
        bool removed;
    } cases[] = {
        {".world.partial-Ab12Z9", true, true},
        {".my world.partial-000000", true, true},
        {".heights.png.partial-zzzzzz", true, true},
        {".town.partial-Ab12Z9", false, false},
        {"world.partial-Ab12Z9", true, false},
        {".world.partial-Ab12Z", true, false},
        {".world.partial-Ab12Z9x", true, false},
        {".world.partial-Ab_2Z9", true, false},
        {".partial-Ab12Z9", true, false},
        {"..partial-Ab12Z9", true, false},
        {".world.backup", true, false},
    };
    for (const auto& c : cases)
        writeText(c.folder ? folder / c.name / "inside" : folder / c.name, "x");
    fs::create_directories(folder / "elsewhere");
    fs::create_directory_symlink(folder / "elsewhere", folder / ".linked.partial-Ab12Z9");
    Staging live(folder / "world");
    fs::create_directories(live.path());
    testing::internal::CaptureStderr();
    Staging::removeUnfinished(folder.path());
    testing::internal::GetCapturedStderr();
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_symlink(folder / ".linked.partial-Ab12Z9"));
    EXPECT_TRUE(fs::exists(live.path())) << "an export still being written";
}

} // namespace
