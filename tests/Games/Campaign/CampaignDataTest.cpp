// The campaign's scenarios, the player's progress in "campaign.sav" and the
// sidebar buttons a scenario may use.
#include "../SandboxSupport.h"
#include "CampaignFiles.h"
#include "Games/Components/CampaignData/Component.h"
#include "Games/Components/GameUI/SidebarButton.h"
#include "Util/Assert.h"
#include "Util/Serialisation/NBT/Lists.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>

using namespace CampaignFiles;
using Games::Components::CampaignData::ButtonStates;
using Games::Components::CampaignData::Progress;
using Keeper = Games::Components::CampaignData::Component;
namespace NBT = Util::Serialisation::NBT;

namespace {

// Builds scenario saves and progress files in temporary folders, hands both paths to a Keeper and
// checks what it offers, grants and writes back. The Keeper reads both when it is constructed, so
// a test must put its files in place first. Completing a scenario updates the progress in memory
// and saves it to disk separately, so a test that looks at the file calls waitForSave or lets the
// Keeper go out of scope beforehand. The small helpers reduce a Keeper's state to plain lists that
// can be compared whole, order included.
std::vector<std::string> ids(const Keeper& keeper) {
    std::vector<std::string> list;
    for (const auto& scenario : keeper.getScenarios())
        list.push_back(scenario.id);
    return list;
}

// Keeps the Keeper's own order, so the expected lists check sorting as well as unlocking. A locked
// scenario is missing here but still appears in ids().
std::vector<std::string> playable(const Keeper& keeper) {
    std::vector<std::string> list;
    for (const auto& scenario : keeper.getScenarios())
        if (scenario.unlocked)
            list.push_back(scenario.id);
    return list;
}

// Drops the entries stored as false, so a button that is switched off and one that has no entry
// look alike here. Tests that care about the difference compare the whole ButtonStates instead.
std::vector<std::int32_t> enabled(const ButtonStates& states) {
    std::vector<std::int32_t> list;
    for (const auto& [id, on] : states)
        if (on)
            list.push_back(id);
    return list;
}

// Matches a part of the text, so a caller can give the fixed beginning of a message and leave the
// reason after it open.
bool reported(const std::string& text) {
    const auto texts = Util::reportedAssertTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& seen) { return seen.find(text) != std::string::npos; });
}

// Scenario files hold buttons as plain integers, hence the cast. The flag only says whether the
// button is shown to the player as a reward or restriction; the tests below expect hidden ones to
// take effect too.
ScenarioButton button(Games::Components::GameUI::SidebarButton id, bool visible = true) {
    return {static_cast<std::int32_t>(id), visible};
}

// Writes the root tag from whatever children it is given, so a test can leave entries out or give
// them the wrong type, which writeProgress offers no way to do. The children are moved into the
// root, so the caller's vector is spent afterwards.
void writeProgressWith(const std::filesystem::path& file, std::vector<NBT::TagPtr> children) {
    NBT::TagCompound("root", std::move(children)).saveFile(file);
}

} // namespace

using B = Games::Components::GameUI::SidebarButton;

TEST(CampaignData, WithoutProgressOnlyScenariosWithoutPrerequisitesAndTheFirstButtonsAreOpen) {
    Campaign campaign;
    campaign.add(scenario("valley", 1));
    campaign.add(scenario("river", 2, {"valley"}));
    const Keeper keeper(campaign.scenarios(), campaign.progress());
    // A locked scenario is still listed: "river" waits for "valley" and appears here, but not
    // among the playable ones.
    EXPECT_EQ(ids(keeper), (std::vector<std::string>{"valley", "river"}));
    EXPECT_EQ(playable(keeper), std::vector<std::string>{"valley"});
    // Fresh progress holds an entry for buttons that are off as well: 51 entries, of which the 12
    // listed next are on and 39 are off.
    EXPECT_EQ(keeper.getProgress().buttonStates.size(), 51u);
    EXPECT_EQ(enabled(keeper.getProgress().buttonStates),
              (std::vector<std::int32_t>{19, 21, 24, 25, 26, 27, 28, 33, 35, 36, 43, 44}));
    EXPECT_FALSE(std::filesystem::exists(campaign.progress())) << "reading writes nothing";
}

TEST(CampaignData, PrerequisitesUnlockScenarios) {
    Campaign campaign;
    campaign.add(scenario("a", 1));
    campaign.add(scenario("b", 2, {"a"}));
    campaign.add(scenario("c", 3, {"a", "b"}));
    // The false makes one prerequisite enough, where "c" with the same two needs both.
    campaign.add(scenario("d", 4, {"a", "b"}, false));
    campaign.add(scenario("e", 5, {"ghost"}));
    struct Case {
        std::vector<std::string> completed;
        std::vector<std::string> playable;
    };
    // With only "b" completed, "a" is open for want of prerequisites, "b" because it is completed,
    // and "d" because one of its two is done, while "c" still lacks "a". That gives a, b, d.
    const std::vector<Case> cases = {
        {{}, {"a"}},
        {{"a"}, {"a", "b", "d"}},
        {{"a", "b"}, {"a", "b", "c", "d"}},
        {{"b"}, {"a", "b", "d"}},
        // An id that names no scenario counts only when it is recorded.
        {{"ghost"}, {"a", "e"}},
        // A completed scenario stays open whatever its prerequisites.
        {{"c"}, {"a", "c"}},
    };
    for (const auto& c : cases) {
        std::vector<NBT::TagPtr> children;
        children.push_back(NBT::fromStrings(c.completed, "scenariosCompleted"));
        // Each round overwrites the same progress file, and a new Keeper has to be made after it
        // because the file is read at construction.
        writeProgressWith(campaign.progress(), std::move(children));
        const Keeper keeper(campaign.scenarios(), campaign.progress());
        EXPECT_EQ(playable(keeper), c.playable) << "completed: " << c.completed.size();
        // The completed flag follows the recorded list alone, not the unlocking: in the last case
        // "c" is completed although neither "a" nor "b" is.
        for (const auto& scenario : keeper.getScenarios())
            EXPECT_EQ(scenario.completed, std::count(c.completed.begin(), c.completed.end(), scenario.id) == 1);
    }
}

TEST(CampaignData, TheScanKeepsVisibleScenarioFilesInOrder) {
    Campaign campaign;
    campaign.add(scenario("third", 30));
    campaign.add(scenario("first", 10));
    // Its order of 20 would put it between the other two, so it would show up in the middle of the
    // list if visibility were ignored.
    auto hidden = scenario("hidden", 20);
    hidden.visible = false;
    campaign.add(hidden);
    // A well-formed world save that carries no scenario is passed over.
    writeScenarioFile(campaign.scenarios() / "world.dhs", std::nullopt);
    // The extension is compared with its case. With order 5 this one would lead the list if ".DHS"
    // were accepted.
    writeScenarioFile(campaign.scenarios() / "shouting.DHS", scenario("shouting", 5));
    // The content is a proper scenario save, so it is the extension alone that keeps it out.
    writeScenarioFile(campaign.scenarios() / "notes.txt", scenario("notes", 6));
    // A file that cannot be loaded must not stop the scan: the others are still found, and the
    // failure is reported with the file's path.
    writeBytes(campaign.scenarios() / "broken.dhs", "not a save");
    const Keeper keeper(campaign.scenarios(), campaign.progress());
    // Sorted by order, 10 before 30, although "third" was written first.
    EXPECT_EQ(ids(keeper), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(keeper.getScenarios()[0].path, campaign.scenarios() / "first.dhs");
    EXPECT_TRUE(reported("could not load scenario " + (campaign.scenarios() / "broken.dhs").string() + ": "));
}

TEST(CampaignData, OfTwoScenariosWithOneOrderTheFirstListedKeepsIt) {
    Campaign campaign;
    campaign.add(scenario("one", 7));
    campaign.add(scenario("two", 7));
    std::string first;
    // The standard leaves the order of directory iteration open, so the test asks for the first
    // entry instead of assuming it is "one". Nothing may be added to the folder between this loop
    // and the Keeper's scan, or the two could see different orders.
    for (const auto& entry : std::filesystem::directory_iterator(campaign.scenarios())) {
        first = entry.path().stem().string();
        break;
    }
    const Keeper keeper(campaign.scenarios(), campaign.progress());
    // The second scenario with order 7 is dropped altogether, not placed after the first.
    // Scenarios in one folder therefore need distinct orders to be listed.
    EXPECT_EQ(ids(keeper), std::vector<std::string>{first});
}

TEST(CampaignData, AMissingFolderIsAnEmptyCampaign) {
    Campaign campaign;
    // The Campaign only creates its "scenarios" folder, so this path does not exist. The scan has
    // to yield an empty list without throwing.
    const Keeper keeper(campaign.folder / "nowhere", campaign.progress());
    EXPECT_TRUE(keeper.getScenarios().empty());
}

TEST(CampaignData, CompletingSavesProgressThatTheNextStartReads) {
    Campaign campaign;
    auto valley = scenario("valley", 1);
    valley.rewards = {button(B::BUILD_FARM), button(B::EDIT_LAVA, false)};
    campaign.add(valley);
    campaign.add(scenario("river", 2, {"valley"}));
    {
        std::vector<NBT::TagPtr> children;
        children.push_back(NBT::fromStrings({"old_mission"}, "scenariosCompleted"));
        // One id inside the sidebar's range and two outside it. The -2 is stored as off, which
        // shows that off entries survive a load and save as well.
        auto config = Games::Components::CampaignData::writeSidebarConfig({{3, true}, {77, true}, {-2, false}});
        children.push_back(std::move(config));
        writeProgressWith(campaign.progress(), std::move(children));
    }
    // Declared outside the block so that it outlives the first Keeper and can be compared with
    // what the file and the second Keeper say.
    Progress expected;
    {
        // This Keeper ends with the block and nobody calls waitForSave, so the test relies on its
        // destruction not finishing before the save is on disk.
        Keeper keeper(campaign.scenarios(), campaign.progress());
        keeper.markCompleted(keeper.getScenarios()[0]);
        // "river" opens within the same session, without the files being read again.
        EXPECT_EQ(playable(keeper), (std::vector<std::string>{"valley", "river"}));
        expected = keeper.getProgress();
    }
    EXPECT_EQ(expected.scenariosCompleted, (std::set<std::string>{"old_mission", "valley"}))
        << "an id naming no scenario is kept";
    EXPECT_EQ(expected.buttonStates, (ButtonStates{{-2, false}, {3, true}, {5, true}, {42, true}, {77, true}}))
        << "ids outside the sidebar are kept; rewards are granted whether shown or not";
    EXPECT_EQ(Games::Components::CampaignData::readProgress(campaign.progress()), expected);
    const Keeper next(campaign.scenarios(), campaign.progress());
    // The second Keeper grants the rewards of "valley" again as it starts. Equality shows that
    // this adds nothing to progress that already has them.
    EXPECT_EQ(next.getProgress(), expected);
    EXPECT_TRUE(next.getScenarios()[0].completed);
}

TEST(CampaignData, RewardsOfCompletedScenariosAreGrantedAgainAtEachStart) {
    Campaign campaign;
    auto valley = scenario("valley", 1);
    valley.rewards = {button(B::BUILD_MILL)};
    campaign.add(valley);
    std::vector<NBT::TagPtr> children;
    // The file records the completion but has no button entry, as if the reward had not been
    // granted when it was written.
    children.push_back(NBT::fromStrings({"valley"}, "scenariosCompleted"));
    writeProgressWith(campaign.progress(), std::move(children));
    const Keeper keeper(campaign.scenarios(), campaign.progress());
    // A missing button entry means an empty set, not the 51 entries of fresh progress. Those
    // belong to the case where there is no usable file at all, so the single reward is the whole
    // result here.
    EXPECT_EQ(keeper.getProgress().buttonStates, (ButtonStates{{48, true}}))
        << "a file without button states has none but the rewards";
}

TEST(CampaignData, CompletingAgainChangesNothingButStillSaves) {
    Campaign campaign;
    campaign.add(scenario("valley", 1));
    Keeper keeper(campaign.scenarios(), campaign.progress());
    keeper.markCompleted(keeper.getScenarios()[0]);
    // The first save must be finished before the file is removed. A write still under way could
    // put the file back and make the second save look as if it had happened.
    keeper.waitForSave();
    const Progress before = keeper.getProgress();
    // With the file gone, its presence at the end can only come from the second completion.
    std::filesystem::remove(campaign.progress());
    keeper.markCompleted(keeper.getScenarios()[0]);
    keeper.waitForSave();
    EXPECT_EQ(keeper.getProgress(), before);
    EXPECT_EQ(Games::Components::CampaignData::readProgress(campaign.progress()), before);
}

TEST(CampaignData, ManySavesInARowLeaveTheLatestProgress) {
    Campaign campaign;
    // Each scenario gets its own order, since those sharing one would be reduced to a single
    // entry.
    for (int i = 0; i < 12; ++i)
        campaign.add(scenario(fmt::format("m{:02}", i), i));
    Keeper keeper(campaign.scenarios(), campaign.progress());
    // Loops over a copy because markCompleted changes the completed and unlocked flags in the
    // Keeper's own list.
    for (const auto& scenario : std::vector(keeper.getScenarios()))
        keeper.markCompleted(scenario);
    // One wait covers all twelve requests. The test asks only that the last state is on disk, not
    // how many writes it took.
    keeper.waitForSave();
    EXPECT_EQ(Games::Components::CampaignData::readProgress(campaign.progress()), keeper.getProgress());
}

TEST(CampaignData, ADamagedProgressFileStartsAfreshAndIsKeptBesideTheNewOne) {
    // Every entry gets the path of the progress file and leaves something unreadable there. The
    // outcome expected below is the same for all of them.
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> damages = {
        {"not NBT", [](const auto& file) { writeBytes(file, "\x0a\x00"); }},
        // Once read as whatever came before the cut, resetting the rest in silence.
        {"cut short",
         [](const auto& file) {
             Games::Components::CampaignData::Progress progress = Progress::fresh();
             progress.scenariosCompleted = {"valley", "river"};
             Games::Components::CampaignData::writeProgress(progress, file);
             const std::string whole = readBytes(file);
             // Cutting the last three bytes off a file that was written properly leaves a
             // believable beginning, so the reader has to notice the missing end.
             writeBytes(file, whole.substr(0, whole.size() - 3));
         }},
        {"empty", [](const auto& file) { writeBytes(file, ""); }},
        {"two root tags",
         [](const auto& file) {
             // Either tag would be a valid file alone. A reader that stopped after the first root
             // would accept the pair, so the rest of the bytes must be checked too.
             auto one = NBT::TagCompound("root").encoded();
             auto two = NBT::TagCompound("again").encoded();
             writeBytes(file, std::string(reinterpret_cast<const char*>(one.data()), one.getSize()) +
                                  std::string(reinterpret_cast<const char*>(two.data()), two.getSize()));
         }},
        {"a root that is no compound", [](const auto& file) { NBT::TagInt("root", 4).saveFile(file); }},
        {"completed ids that are not text",
         [](const auto& file) {
             std::vector<NBT::TagPtr> children;
             // The entry has the expected name but holds an integer instead of a list of strings.
             children.push_back(std::make_unique<NBT::TagInt>("scenariosCompleted", 1));
             writeProgressWith(file, std::move(children));
         }},
        {"a button name that is no number",
         [](const auto& file) {
             std::vector<NBT::TagPtr> children;
             // The completed list in this file is sound, yet "valley" is expected to be not
             // completed afterwards: one bad entry rejects the whole file, not just its own part.
             children.push_back(NBT::fromStrings({"valley"}, "scenariosCompleted"));
             auto config = Games::Components::CampaignData::writeSidebarConfig({{3, true}});
             // Button ids are stored as tag names, so renaming the first entry leaves an id that
             // cannot be read as a number.
             NBT::cast<NBT::TagCompound>(*config->children[0]).children[0]->name = "farm";
             children.push_back(std::move(config));
             writeProgressWith(file, std::move(children));
         }},
    };
    for (const auto& [name, damage] : damages) {
        // A new folder for each kind of damage, so that a copy kept aside in one round cannot
        // satisfy the checks of the next.
        Campaign campaign;
        campaign.add(scenario("valley", 1));
        damage(campaign.progress());
        // Taken before the Keeper exists, as its constructor already copies the file aside.
        const std::string damaged = readBytes(campaign.progress());
        Keeper keeper(campaign.scenarios(), campaign.progress());
        EXPECT_EQ(keeper.getProgress(), Progress::fresh()) << name;
        EXPECT_FALSE(keeper.getScenarios()[0].completed) << name;
        EXPECT_EQ(readBytes(campaign.progress()), damaged) << name << ": reading leaves the file alone";
        // Kept aside at once, not at the first save, and the player is told where.
        EXPECT_EQ(readBytes(campaign.folder / "campaign.sav.damaged"), damaged) << name;
        const auto notice = keeper.takeNotice();
        EXPECT_EQ(notice.key, "campaign_progress_damaged") << name;
        EXPECT_EQ(notice.values, std::vector<std::string>{(campaign.folder / "campaign.sav.damaged").string()}) << name;
        EXPECT_EQ(keeper.takeNotice().key, "") << name << ": handed out once";
        // The first save after the damage replaces campaign.sav with readable progress, while the
        // copy beside it must still hold the old bytes.
        keeper.markCompleted(keeper.getScenarios()[0]);
        keeper.waitForSave();
        EXPECT_EQ(readBytes(campaign.folder / "campaign.sav.damaged"), damaged) << name;
        EXPECT_EQ(Games::Components::CampaignData::readProgress(campaign.progress()), keeper.getProgress()) << name;
    }
}

// What cannot be copied aside is left as it is and never written over; each
// case is told with its own words.
TEST(CampaignData, AProgressFileThatCannotBeKeptIsLeftAsItIsAndSaid) {
    const struct {
        const char* name;
        std::function<void(const Campaign&)> make;
        const char* key;
    } cases[] = {
        {"a folder in the file's place",
         [](const Campaign& campaign) { std::filesystem::create_directories(campaign.progress() / "inside"); },
         "campaign_progress_not_a_file"},
        {"a damaged file with a folder where its copy goes",
         [](const Campaign& campaign) {
             writeBytes(campaign.progress(), "damaged");
             // Takes the very path the copy would be written to, so the damaged file cannot be
             // kept aside.
             std::filesystem::create_directories(campaign.folder / "campaign.sav.damaged" / "inside");
         },
         "campaign_progress_damaged_not_kept"},
    };
    for (const auto& c : cases) {
        Campaign campaign;
        campaign.add(scenario("valley", 1));
        c.make(campaign);
        // Tells the two cases apart for the checks at the end: a file is compared by its bytes, a
        // folder by what is inside it.
        const bool wasFile = std::filesystem::is_regular_file(campaign.progress());
        const std::string before = wasFile ? readBytes(campaign.progress()) : "";
        Keeper keeper(campaign.scenarios(), campaign.progress());
        EXPECT_EQ(keeper.getProgress(), Progress::fresh()) << c.name;
        EXPECT_EQ(keeper.takeNotice().key, c.key) << c.name;
        // The player can go on playing from fresh progress, but this completion must not reach the
        // disk. Waiting for the save gives an unwanted write time to show before the checks.
        keeper.markCompleted(keeper.getScenarios()[0]);
        keeper.waitForSave();
        EXPECT_EQ(std::filesystem::is_regular_file(campaign.progress()), wasFile) << c.name;
        if (wasFile)
            EXPECT_EQ(readBytes(campaign.progress()), before) << c.name;
        else
            EXPECT_TRUE(std::filesystem::exists(campaign.progress() / "inside")) << c.name;
    }
}

// The campaign page's words for each way the progress is lost: plain, the
// file named where it helps, never the reader's own words.
TEST(CampaignData, TheProgressNoticeSaysWhyInPlainWords) {
    // The fragments below are English, so the English texts must be loaded before the notice is
    // translated.
    SandboxSupport::loadEnglish();
    const struct {
        const char* name;
        std::function<void(const Campaign&)> make;
        // Fragments that must all occur in the translated text. The rest of the wording may change
        // without breaking the test.
        std::vector<std::string> said;
    } cases[] = {
        {"a folder in the file's place",
         [](const Campaign& campaign) { std::filesystem::create_directories(campaign.progress()); },
         {"is a folder", "campaign.sav", "starts afresh", "not saved"}},
        {"a button name that is no number",
         [](const Campaign& campaign) {
             std::vector<NBT::TagPtr> children;
             auto config = Games::Components::CampaignData::writeSidebarConfig({{3, true}});
             NBT::cast<NBT::TagCompound>(*config->children[0]).children[0]->name = "farm";
             children.push_back(std::move(config));
             writeProgressWith(campaign.progress(), std::move(children));
         },
         {"the file is damaged", "starts afresh", "kept as", "campaign.sav.damaged"}},
        {"a damaged file with no room for its copy",
         [](const Campaign& campaign) {
             writeBytes(campaign.progress(), "damaged");
             std::filesystem::create_directories(campaign.folder / "campaign.sav.damaged" / "inside");
         },
         {"the file is damaged", "no copy of it could be kept", "not saved"}},
    };
    for (const auto& c : cases) {
        Campaign campaign;
        // Has to run before the Keeper is made, which is when the file is read and the notice
        // arises. No scenario is added, as only the notice matters here.
        c.make(campaign);
        Keeper keeper(campaign.scenarios(), campaign.progress());
        const auto notice = keeper.takeNotice();
        const std::string text =
            Graphics::GUI::DHNoesis::Localisation::instance().translate(notice.key, notice.values);
        for (const auto& part : c.said)
            EXPECT_NE(text.find(part), std::string::npos) << c.name << ": " << text;
        // The first three would be technical wording leaking into the message; "{}" would be a
        // placeholder left without its value.
        for (const char* machine : {"stoi", "Invalid argument", "not a plain file", "{}"})
            EXPECT_EQ(text.find(machine), std::string::npos) << c.name << ": " << text;
    }
}

TEST(CampaignData, AScenariosButtonsAreThePlayersLessItsRestrictions) {
    Campaign campaign;
    auto river = scenario("river", 1);
    // One shown and one hidden restriction; both must switch their button off.
    river.restrictions = {button(B::EDIT), button(B::BUILD_ROAD, false)};
    campaign.add(river);
    const Keeper keeper(campaign.scenarios(), campaign.progress());
    // A copy, so a restriction with a plain id can be added without writing another scenario file.
    // buttonStatesFor goes by the scenario it is handed, not by the Keeper's own entry.
    auto restricted = keeper.getScenarios()[0];
    restricted.restrictions.push_back({60, true});
    const ButtonStates before = keeper.getProgress().buttonStates;
    ButtonStates expected = before;
    // Fresh progress has 24 on, so this one really changes. 7 and 60 are not on to begin with, but
    // each still needs an explicit false entry for the comparison to hold.
    expected[24] = false;
    expected[7] = false;
    expected[60] = false;
    EXPECT_EQ(keeper.buttonStatesFor(restricted), expected) << "hidden restrictions count too";
    // The restrictions apply to the returned states only. The player's own buttons stay as they
    // were, so leaving the scenario needs nothing undone.
    EXPECT_EQ(keeper.getProgress().buttonStates, before);
}

TEST(CampaignData, AProgressFileWrittenByHandReadsAsItsBytesSay) {
    // Encoded byte by byte elsewhere: the completed list, then the button bytes.
    const auto progress = Games::Components::CampaignData::readProgress(
        std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "fuzz" / "CampaignProgress" / "seeds" / "campaign.sav");
    // The next test writes the same values and compares them with this same file. A mistake made
    // alike in reading and writing would pass a round trip, but not both of these.
    EXPECT_EQ(progress.scenariosCompleted, (std::set<std::string>{"desert", "fjords"}));
    EXPECT_EQ(progress.buttonStates, (ButtonStates{{-2, true}, {3, true}, {24, false}}));
}

TEST(CampaignData, TheWrittenFileHasTheLayoutOtherReadersExpect) {
    TempFolder folder;
    Progress progress;
    // Given out of order on purpose: the set sorts them, so "desert" comes before "fjords" in the
    // file.
    progress.scenariosCompleted = {"fjords", "desert"};
    progress.buttonStates = {{-2, true}, {3, true}, {24, false}};
    Games::Components::CampaignData::writeProgress(progress, folder / "campaign.sav");
    // Compares the complete file, so any change to the layout, the tag names or the order of
    // entries fails here even if readProgress still understands the result.
    EXPECT_EQ(readBytes(folder / "campaign.sav"),
              readBytes(std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "fuzz" / "CampaignProgress" / "seeds" /
                        "campaign.sav"))
        << "the completed ids in byte order, the buttons in ascending id order";
}
