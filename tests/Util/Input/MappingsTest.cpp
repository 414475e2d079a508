/*
 * Covers the key binding table from its defaults through loading, changing and saving. Entries
 * read from a file are laid over the defaults, so a partial file still gives a full table. A file
 * that cannot be understood gives the defaults, and its bytes are copied beside it before anything
 * may write over it. The tests compare raw bytes as well as tables, since losing the user's file
 * is the failure they guard against.
 */
#include "Util/Input/Mappings.h"

#include "Support/Reports.h"
#include "Support/TempFolder.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace NBT = Util::Serialisation::NBT;
using Util::Input::Action;
using Util::Input::Combination;
using Util::Input::MappingTable;

// Builds an input_mappings.nbt root from (action, codes) pairs; a negative
// action leaves the "action" field out.
NBT::TagCompound fileWith(const std::vector<std::pair<int, std::set<int>>>& entries) {
    // Tags are held by unique pointers, which cannot be copied out of an initialiser list, so each
    // level is filled with push_back and then moved into its parent.
    std::vector<NBT::TagPtr> list;
    for (const auto& [action, codes] : entries) {
        std::vector<NBT::TagPtr> fields;
        if (action >= 0)
            fields.push_back(std::make_unique<NBT::TagInt>("action", action));
        fields.push_back(NBT::fromIntSet(codes, "combination"));
        list.push_back(std::make_unique<NBT::TagCompound>("", std::move(fields)));
    }
    std::vector<NBT::TagPtr> children;
    children.push_back(std::make_unique<NBT::TagList>(std::move(list), "mappings", NBT::TagCompoundId));
    return NBT::TagCompound("root", std::move(children));
}

TEST(InputMappings, DefaultTableHas37ActionsWithout33) {
    const auto& table = Util::Input::defaultMappings();
    EXPECT_EQ(table.size(), 37u);
    EXPECT_FALSE(table.count(static_cast<Action>(33)));
    // 306 is the left Ctrl and 119 is 'w'. Below, 304 is the left Shift, 120 is 'x' and 46 is the
    // full stop.
    EXPECT_EQ(table.at(Action::CameraPitchUp), (Combination{306, 119}));
    EXPECT_EQ(table.at(Action::BrushIncrease), (Combination{304, 120}));
    EXPECT_EQ(table.at(Action::IncreaseErosionSpeed), Combination{46});
}

TEST(InputMappings, FileEntriesOverrideDefaultsAndTheFirstOfAnActionWins) {
    TempFolder folder;
    const auto file = folder / "input_mappings.nbt";
    // Four entries, one rule each: the first for action 13 counts, the second for 13 is ignored,
    // the one without an action is skipped, and the unknown action 99 is kept. That makes 37
    // defaults plus one, 38 in all.
    fileWith({{13, {105}}, {13, {1, 2}}, {-1, {7}}, {99, {8}}}).saveFile(file);

    const auto table = Util::Input::loadMappings(file);
    EXPECT_EQ(table.at(Action::CameraPanUp1), Combination{105});
    EXPECT_EQ(table.at(static_cast<Action>(99)), Combination{8}); // kept and written back
    EXPECT_EQ(table.size(), 38u);
    for (const auto& [action, combination] : Util::Input::defaultMappings())
        if (action != Action::CameraPanUp1)
            EXPECT_EQ(table.at(action), combination);
}

// The length is given because the second byte is zero. Without it the string would end after the
// first byte.
const std::string garbage("\x0a\x00\x04roo", 6);

std::string bytesOf(const std::filesystem::path& file) {
    // Binary mode keeps line endings as they are. A file that cannot be opened reads as empty
    // text.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(InputMappings, DamagedFilesFallBackToTheDefaultsAndAreCopiedBeside) {
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> damages{
        {"no mappings child", [](const auto& file) { NBT::TagCompound("root").saveFile(file); }},
        {"root not a compound", [](const auto& file) { NBT::TagInt("root", 3).saveFile(file); }},
        {"garbage bytes", [](const auto& file) { std::ofstream(file, std::ios::binary) << garbage; }},
    };
    for (const auto& [name, damage] : damages) {
        TempFolder folder;
        const auto file = folder / "input_mappings.nbt";
        damage(file);
        // Read before loading, so the two comparisons below show that the file was left alone and
        // that the copy is exact.
        const auto before = bytesOf(file);
        std::optional<Util::Input::DamagedMappings> told;
        EXPECT_EQ(Util::Input::loadMappings(file, &told), Util::Input::defaultMappings()) << name;
        EXPECT_EQ(bytesOf(file), before) << name;
        EXPECT_EQ(bytesOf(folder / "input_mappings.nbt.damaged"), before) << name;
        // Has to be an ASSERT, because the next lines look inside the optional and must not run
        // when it is empty.
        ASSERT_TRUE(told) << name;
        EXPECT_TRUE(told->copyKept) << name;
        EXPECT_NE(told->notice.find("input_mappings.nbt.damaged"), std::string::npos) << told->notice;
    }
    // A file read whole is no damage.
    TempFolder folder;
    // The counterpart: after loading a file the program saved itself, nothing is reported and no
    // copy appears.
    Util::Input::saveMappings(Util::Input::defaultMappings(), folder / "input_mappings.nbt");
    std::optional<Util::Input::DamagedMappings> told;
    Util::Input::loadMappings(folder / "input_mappings.nbt", &told);
    EXPECT_FALSE(told);
    EXPECT_FALSE(std::filesystem::exists(folder / "input_mappings.nbt.damaged"));
}

// The game's own path: a damaged file is told on the main menu, files no
// crash report, and the first change of a binding leaves the copy as it was.
// When no copy can be made, the file itself is never written over.
TEST(InputMappings, ADamagedFileIsToldKeptAndFilesNoReport) {
    for (const bool copyPossible : {true, false}) {
        TempFolder home;
        const auto user = home / "Durnholt 2";
        std::filesystem::create_directories(user);
        const auto file = user / "input_mappings.nbt";
        std::ofstream(file, std::ios::binary) << garbage;
        // A folder in the copy's place: it cannot be made.
        if (!copyPossible)
            std::filesystem::create_directories(user / "input_mappings.nbt.damaged" / "inside");
        // The block runs in a child process, so the changed environment and the process-wide
        // settings do not leak into other tests. Only the exit code comes back, which is why the
        // checks inside are gathered in ok. The files left behind are examined by the parent
        // afterwards.
        EXPECT_EXIT(
            {
                // Forked from this process: earlier tests' reports and settings are not this one's.
                const auto reportedBefore = Util::reportedAssertTexts();
                setenv("XDG_DATA_HOME", home.path().c_str(), 1);
                bool ok = Util::Input::mappings() == Util::Input::defaultMappings();
                const auto notices = Util::Config::instance().takeNotices();
                ok &= std::count_if(notices.begin(), notices.end(), [](const std::string& notice) {
                          // Exactly one notice may mention the bindings: none would leave the user
                          // unaware, and two would repeat it.
                          return notice.find("key bindings") != std::string::npos;
                      }) == 1;
                Util::Input::setMapping(Action::CameraReset, Combination{'q'});
                ok &= Util::reportedAssertTexts() == reportedBefore;
                std::exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << (copyPossible ? "copy kept" : "no copy");
        // With a copy kept, the new binding may replace the damaged file. Without one, the file
        // holds the only remaining bytes, so it must still be the garbage and the new binding is
        // not saved.
        if (copyPossible) {
            EXPECT_EQ(bytesOf(user / "input_mappings.nbt.damaged"), garbage);
            EXPECT_EQ(Util::Input::loadMappings(file).at(Action::CameraReset), Combination{'q'});
        } else {
            EXPECT_EQ(bytesOf(file), garbage);
        }
        EXPECT_TRUE(readReports(user / "reports").empty());
    }
}

TEST(InputMappings, SavedTableReadsBackEqual) {
    TempFolder folder;
    const auto file = folder / "input_mappings.nbt";
    MappingTable table = Util::Input::defaultMappings();
    // A combination of two keys, 'q' and the left Ctrl, so that the round trip covers more than
    // the defaults.
    table[Action::CameraRotateLeft] = Combination{113, 306};
    Util::Input::saveMappings(table, file);
    EXPECT_EQ(Util::Input::loadMappings(file), table);
}

TEST(InputMappings, SavingWhereNoFileCanBeWrittenThrows) {
    TempFolder folder;
    // The folder "missing" is never created, and saving does not create it. The exception is the
    // one for loading, although it is a write that fails here.
    EXPECT_THROW(Util::Input::saveMappings(Util::Input::defaultMappings(), folder / "missing" / "x.nbt"),
                 FileNotLoadable);
}

} // namespace
