// The save list: which files of a folder are listed, the details of a
// selected save, the time stamp and size texts, and damaged saves, which are
// shown or refused while the game goes on.
#include "LoadSupport.h"

#include "Games/Components/GameData.h"
#include "Games/Components/Serialisation/Load/LoadManager.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/Generators/MachineLimits.h"
#include "Simulation/Worlds/World.h"
#include "Support/GLTest.h"
#include "Util/Assert.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"

#include <epoxy/gl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

using namespace Games::Components::Serialisation::Load;
using LoadSupport::UserFolder;

// Passing position 0 to rfind lets it match at the very start of a text and nowhere else, so this
// is a prefix test. The recorded texts may go on after the prefix with details such as a path.
bool reported(const std::string& start) {
    for (const auto& text : Util::reportedAssertTexts())
        if (text.rfind(start, 0) == 0)
            return true;
    return false;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so callers check beforehand whether it can be read.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before a caller goes on to load it.
void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A list over the user folder's saves, with the controller it asks to
// switch; over the headless GL context when it loads worlds.
template <typename Base>
class ListOfSaves : public Base {
protected:
    // The controller goes into the registry before the data and the manager are built from that
    // registry. The manager takes the data by reference, so the data has to exist first.
    ListOfSaves() {
        registry.add<Games::Controller>(&controller);
        data = Xaml::MakePtr<GUIData>(registry);
        list = std::make_unique<LoadManager>(registry, *data, user.saves());
    }

    // The order of these members matters. The user folder is built first, because the saves path
    // depends on the environment it sets up, and it is destroyed last. The list is destroyed
    // before the data, registry and controller it works with.
    UserFolder user;
    LoadSupport::RecordingController controller;
    Util::ObjectRegistry registry;
    Xaml::Ptr<GUIData> data;
    std::unique_ptr<LoadManager> list;
};

class LoadList : public ListOfSaves<::testing::Test> {
protected:
    // The titles are sorted because a folder is read in no particular order. Expected lists must
    // therefore be written in sorted order too.
    std::vector<std::string> titles() {
        std::vector<std::string> found;
        for (int i = 0; i < data->getSavefiles()->Count(); ++i)
            found.push_back(data->getSavefiles()->Get(i)->getTitle());
        std::sort(found.begin(), found.end());
        return found;
    }

    // Lists the folder, picks the row of that title and confirms it.
    SavefileGUIData& pickAndLoad(const std::string& title) {
        // Listing first puts the selection back to -1, so choosing a row below is always a change
        // of index.
        list->refresh();
        // If no row has the title, nothing is selected, and the entry returned is the one shown
        // for an empty selection.
        for (int i = 0; i < data->getSavefiles()->Count(); ++i)
            if (data->getSavefiles()->Get(i)->getTitle() == title)
                data->setSelectedSaveIndex(i);
        // The command is executed even when the selected entry turned out invalid. The
        // damaged-save test relies on this to show that confirming such an entry does nothing.
        data->getLoadCommand()->Execute({});
        // The entry is fetched after the command has run, so it carries any error message the load
        // left on it.
        return *data->getSelectedSave();
    }
};

TEST_F(LoadList, ListsExactlyTheDhsFilesWithoutOpeningThem) {
    // One file is made per case, with the titles it should give and, where a report is expected,
    // the start of that report.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::vector<std::string> titles;
        const char* report;
    };
    // Builds a maker that writes fixed text. It captures the bare pointer, which works because the
    // arguments are string literals that live as long as the program.
    const auto text = [](const char* bytes) {
        return [bytes](const std::filesystem::path& p) { ConfigSupport::writeFile(p, bytes); };
    };
    // The extension has to be exactly ".dhs" in lower case and has to come last, so "world.DHS"
    // and "world.dhs.bak" give no title. The last case is a link to a target that does not exist:
    // its name fits, but it is reported and left out of the list.
    const Case cases[] = {
        {"world.dhs", text("not even a save: listing does not read it"), {"world"}, nullptr},
        {"world.DHS", text("x"), {}, nullptr},
        {"world.dhs.bak", text("x"), {}, nullptr},
        {"notes.txt", text("x"), {}, nullptr},
        {"my world.dhs", text("x"), {"my world"}, nullptr},
        {"gone.dhs", [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.parent_path() / "nowhere", p); },
         {}, "error formatting save file:"},
    };
    for (const Case& c : cases) {
        // Emptying the folder for each case means the titles found come from that case's file
        // alone.
        std::filesystem::remove_all(user.saves());
        std::filesystem::create_directories(user.saves());
        c.make(user.saves() / c.name);
        list->refresh();
        EXPECT_EQ(titles(), c.titles) << c.name;
        if (c.report)
            EXPECT_TRUE(reported(c.report)) << c.name;
        // An entry fresh from listing has its title and time stamp but no size yet, since the size
        // is read from the save itself. Cases that expect no titles skip this loop.
        for (int i = 0; i < data->getSavefiles()->Count(); ++i) {
            const SavefileGUIData& entry = *data->getSavefiles()->Get(i);
            EXPECT_FALSE(entry.isValid()) << c.name << ": not described until selected";
            EXPECT_EQ(entry.getTimestamp(), LoadManager::formatTimestamp(std::filesystem::last_write_time(entry.getPath())));
            EXPECT_TRUE(entry.getSize().empty());
        }
    }

    // A missing folder lists nothing and says so.
    std::filesystem::remove_all(user.saves());
    // The folder itself is gone here, not just empty, so the refresh has to survive a failed
    // directory read and still leave the empty entry selected.
    list->refresh();
    EXPECT_TRUE(titles().empty());
    EXPECT_TRUE(reported("error fetching save file list:"));
    EXPECT_EQ(data->getSelectedSave()->getTitle(), UserFolder::translate("load_empty_title"));
}

TEST_F(LoadList, SampleTitlesAreTheTranslationsOfTheLowerCaseNames) {
    // With this flag on, the file name without its extension is put in lower case and used as a
    // translation key: "LOAD_Back.dhs" becomes "load_back", which reads "Back".
    list->translateTitles = true;
    for (const char* name : {"LOAD_Back.dhs", "save_CANCEL.dhs"})
        ConfigSupport::writeFile(user.saves() / name, "x");
    list->refresh();
    EXPECT_EQ(titles(), (std::vector<std::string>{UserFolder::translate("load_back"), UserFolder::translate("save_cancel")}));
    // The comparison above would also hold if a translation were wrong in the same way on both
    // sides. The literal words pin the English texts.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Back", "Cancel"}));
}

TEST_F(LoadList, ASelectedSaveShowsItsPictureSizeAndTime) {
    struct Case {
        const char* name;
        bool thumbnail;
    };
    // The same save is written with and without a thumbnail, so the picture is the one thing
    // expected to differ between the two entries.
    for (const Case c : {Case{"pictured", true}, Case{"plain", false}}) {
        const auto path = user.saves() / (std::string(c.name) + ".dhs");
        LoadSupport::writeSave(path, {9, 4}, c.thumbnail);
        // The save is selected by its path, with no refresh before it: describing a save does not
        // need a row in the list.
        list->select(path);
        const SavefileGUIData& entry = *data->getSelectedSave();
        EXPECT_TRUE(entry.isValid()) << entry.getDescription();
        EXPECT_EQ(entry.getTitle(), c.name);
        EXPECT_EQ(entry.getSize(), LoadManager::formatSize({9, 4}));
        EXPECT_EQ(entry.getTimestamp(), LoadManager::formatTimestamp(std::filesystem::last_write_time(path)));
        ASSERT_NE(entry.getImage(), nullptr);
        // The placeholder is recognised by its address, not its pixels. An entry without a
        // thumbnail must hold that very image, and one with a thumbnail must hold another; neither
        // may be null.
        const bool placeholder = entry.getImage() == SavefileGUIData::noImage().GetPtr();
        EXPECT_EQ(placeholder, !c.thumbnail) << c.name;
    }
}

// A thumbnail larger than the game ever writes is not decoded: a 208-byte
// JPEG of 11032 x 4096 once cost 350 MB each time its save was selected. The
// save still lists, with the placeholder for its picture.
TEST_F(LoadList, AThumbnailLargerThanTheGameWritesListsWithoutItsPicture) {
    std::ifstream in(std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "crafted" / "arithmetic-11032x4096.jpg",
                     std::ios::binary);
    const std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(in)), {});
    // A fixture that could not be opened would leave this empty, and the save would then show the
    // placeholder simply for having no picture.
    ASSERT_FALSE(jpeg.empty());
    const auto path = user.saves() / "huge picture.dhs";
    auto file = Simulation::Worlds::Serialisation::SaveFile::setData(SaveSupport::sampleRecord({9, 4}));
    // The bytes are put into the record directly, not captured from a scene, so the file carries a
    // picture that the usual capture would not produce.
    file.extra.imageData = jpeg;
    file.path = path;
    file.write();
    list->select(path);
    const SavefileGUIData& entry = *data->getSelectedSave();
    EXPECT_TRUE(entry.isValid()) << entry.getDescription();
    EXPECT_EQ(entry.getSize(), LoadManager::formatSize({9, 4}));
    EXPECT_EQ(entry.getImage(), SavefileGUIData::noImage().GetPtr());
}

TEST(LoadTexts, SizesReadInKilometresOfSixtyFourMetreUnits) {
    // One unit is 64 metres and the result is rounded to the nearest kilometre. 16384 units are
    // 1048576 m, shown as 1049km; 8 units are 512 m, which rounds up to 1km; 7 units are 448 m,
    // which rounds down to 0km.
    const std::pair<glm::ivec2, const char*> cases[] = {
        {{8192, 4096}, "524km x 262km"}, {{16384, 16}, "1049km x 1km"}, {{7, 5}, "0km x 0km"}, {{1000, 8}, "64km x 1km"}};
    for (const auto& [dimensions, expected] : cases)
        EXPECT_EQ(LoadManager::formatSize(dimensions), expected) << dimensions.x << " x " << dimensions.y;
}

TEST(LoadTexts, TimeStampsAreLocalTime) {
    TempFolder folder;
    const auto file = folder / "alpha.dhs";
    ConfigSupport::writeFile(file, "x");
    // 2026-03-04 05:06:07.9 UTC; the fraction is dropped, not rounded.
    const auto instant = std::chrono::sys_seconds(std::chrono::seconds(1772600767)) + std::chrono::milliseconds(900);
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(instant));
    // POSIX zone strings count hours west of UTC as positive. "EST5" is therefore five hours
    // behind, "<+0530>-5:30" is five and a half ahead, and "<-10>10" is ten behind, which moves
    // 05:06 back to 19:06 on the day before.
    const std::pair<const char*, const char*> cases[] = {
        {"UTC0", "2026-03-04 05:06:07"},
        {"EST5", "2026-03-04 00:06:07"},
        {"<+0530>-5:30", "2026-03-04 10:36:07"},
        {"<-10>10", "2026-03-03 19:06:07"},
    };
    for (const auto& [zone, expected] : cases) {
        ConfigSupport::ScopedEnv tz("TZ", zone);
        // The C library keeps the zone it read last, so it must be told to read TZ again after the
        // variable changes.
        tzset();
        EXPECT_EQ(LoadManager::formatTimestamp(std::filesystem::last_write_time(file)), expected) << zone;
    }
    // The last scoped TZ value has ended with the loop. Reading the variable once more keeps the
    // last case's zone from lingering in later tests.
    tzset();
}

// Where a tag's name starts in a save's bytes (its first occurrence).
size_t nameAt(const std::string& bytes, const std::string& name) {
    // A name that is not found fails the test and gives 0 in place of npos, so the callers' sums
    // start from the beginning of the file.
    const size_t at = bytes.find(name);
    EXPECT_NE(at, std::string::npos) << name;
    return at == std::string::npos ? 0 : at;
}

// Works on its own copy of the bytes. XOR with 0xFF inverts all eight bits, so the byte is certain
// to differ from before; the position must lie within the string.
std::string flipped(std::string bytes, size_t at) {
    bytes[at] = char(bytes[at] ^ 0xFF);
    return bytes;
}

// A 32-bit big-endian number written over four bytes.
std::string withNumber(std::string bytes, size_t at, uint32_t value) {
    // The shifts run 24, 16, 8, 0, which puts the highest byte first: 0x7FFFFFF0 is written as 7F
    // FF FF F0. Four bytes must exist from the given position on.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(value >> (24 - 8 * i));
    return bytes;
}

// A good save's world compound with the changes a case makes to its tree.
void writeChangedSave(const std::filesystem::path& path,
                      const std::function<void(Util::Serialisation::NBT::TagCompound&)>& change) {
    namespace Saves = Simulation::Worlds::Serialisation;
    namespace NBT = Util::Serialisation::NBT;
    auto file = Saves::SaveFile::setData(SaveSupport::sampleRecord({7, 5}));
    auto world = Saves::writeWorld(file.world);
    // The change has to be made while the world is still held here, since the tree is moved into
    // the root's children below. Working on the tree allows damage that the record's own writer
    // would not produce.
    change(*world);
    std::vector<NBT::TagPtr> children;
    children.push_back(Saves::writeExtra(file.extra));
    children.push_back(Saves::writeMeta(1));
    children.push_back(std::move(world));
    Saves::writeTagFile(NBT::TagCompound("root", std::move(children)), path);
}

// Every way a save can reach the page damaged. A save whose structure is
// broken is refused when selected (its entry says why, naming the file) and
// cannot be confirmed; one whose structure reads but whose layers do not is
// described and refused when confirmed, the page naming the file and the
// layer. Either way no world is switched to, so the game keeps the one it has,
// and the file is left exactly as it was.
TEST_F(LoadList, DamagedSavesAreShownOrRefusedAndTheGameGoesOn) {
    namespace NBT = Util::Serialisation::NBT;
    // Each case sets either the maker or the byte change and leaves the other null; the loop tests
    // the maker to decide which one to call.
    struct Case {
        const char* how;
        // Makes the damaged file at the path; empty for a good save's bytes
        // changed by `bytes`.
        std::function<void(const std::filesystem::path&)> make;
        std::function<std::string(const std::string&)> bytes;
        // Whether the header still reads, so the entry can be confirmed.
        bool described;
        // What the page's text says is wrong.
        const char* reason;
    };
    // Keeps the file up to the first occurrence of the name plus some bytes more. With 0 the file
    // ends just before the name; with 6, "yearsPerCycle" is cut inside the name itself, after
    // "yearsP".
    const auto cut = [](const char* name, size_t into) {
        return [name, into](const std::string& b) { return b.substr(0, nameAt(b, name) + into); };
    };
    // The offsets follow the NBT layout: a type byte, a two-byte name length, the name, then the
    // value. Three bytes before "config" is its type byte. Right after the 11 letters of
    // "landHeights" comes the array's four-byte length, which one case replaces with a number far
    // beyond the file. Flipping a byte at 11 + 4 + 4 + 6 = 25 leaves that length alone and lands
    // inside the array, so the structure still reads and the layer fails later.
    const Case cases[] = {
        {"empty file", nullptr, [](const std::string&) { return std::string(); }, false, "should be one root tag"},
        {"cut in the header", nullptr, cut("meta", 0), false, "did not contain enough bytes"},
        {"cut in the record", nullptr, cut("yearsPerCycle", 6), false, "did not contain enough bytes"},
        {"cut in the land heights", nullptr, cut("landHeights", 40), false, "did not contain enough bytes"},
        {"cut in a biome layer", nullptr, cut("biome_1", 30), false, "did not contain enough bytes"},
        {"cut in the last layer", nullptr, [](const std::string& b) { return b.substr(0, b.size() - 12); }, false,
         "did not contain enough bytes"},
        {"cut before the last end", nullptr, [](const std::string& b) { return b.substr(0, b.size() - 1); }, false,
         "ends inside a compound"},
        {"flipped in the header", nullptr, [](const std::string& b) { return flipped(b, nameAt(b, "config") - 3); },
         false, "not supported"},
        {"flipped in the land heights", nullptr,
         [](const std::string& b) { return flipped(b, nameAt(b, "landHeights") + 11 + 4 + 4 + 6); }, true,
         "landHeights"},
        {"larger than the file", nullptr,
         [](const std::string& b) { return withNumber(b, nameAt(b, "landHeights") + 11, 0x7FFFFFF0u); }, false,
         "did not contain enough bytes"},
        {"larger world than its layers",
         [](const std::filesystem::path& path) {
             writeChangedSave(path, [](NBT::TagCompound& world) {
                 // Replaces the first child of the world's second child, so it depends on the
                 // order in which the world is written. The layers still hold 7 x 5 cells of 4
                 // bytes, 140 in all, while 2048 x 2048 cells of 4 bytes call for 16777216.
                 NBT::cast<NBT::TagCompound>(*world.children[1]).children[0] = NBT::fromIvec2({2048, 2048}, "dimensions");
             });
         },
         nullptr, true, "decompressed size 140 does not match expected 16777216"},
        {"duplicated configuration",
         [](const std::filesystem::path& path) {
             writeChangedSave(path, [](NBT::TagCompound& world) {
                 std::vector<NBT::TagPtr> none;
                 // A second, empty compound of the same name follows the real one. The save must
                 // be refused for its missing dimensions, not read from the first of the two.
                 world.children.push_back(std::make_unique<NBT::TagCompound>("config", std::move(none)));
             });
         },
         nullptr, false, "missing dimensions"},
        {"wrong array length",
         [](const std::filesystem::path& path) {
             auto file = Simulation::Worlds::Serialisation::SaveFile::setData(SaveSupport::sampleRecord({7, 5}));
             // The heights are refilled for 6 x 5 cells while the record stays 7 x 5. The header
             // is sound, so the mismatch comes to light when the layer is unpacked.
             SaveSupport::fillPattern(file.world.landHeights, {6, 5}, 3);
             file.path = path;
             file.write();
         },
         nullptr, true, "Could not decompress landHeights"},
        {"not a save", nullptr, [](const std::string&) { return std::string("plain text, no save at all"); }, false,
         ""},
        {"a folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }, nullptr, false,
         "not a plain file"},
        {"unreadable",
         [](const std::filesystem::path& path) {
             // The save has to be written before its permissions are taken away, as it could not
             // be opened for writing afterwards.
             LoadSupport::writeSave(path);
             std::filesystem::permissions(path, std::filesystem::perms::none);
         },
         nullptr, false, "could not open"},
    };
    for (const Case& c : cases) {
        if (std::string(c.how) == "unreadable" && ::geteuid() == 0)
            continue; // the superuser reads every file
        // The case's description doubles as the file name, and so as the row title that
        // pickAndLoad looks for.
        const auto path = user.saves() / (std::string(c.how) + ".dhs");
        if (c.make) {
            c.make(path);
        } else {
            LoadSupport::writeSave(path);
            // A good save is written first and then replaced by its damaged copy, so the damage is
            // the one difference from a save that loads.
            writeBytes(path, c.bytes(readBytes(path)));
        }
        const bool folder = std::filesystem::is_directory(path);
        const bool readable = !folder && std::string(c.how) != "unreadable";
        // Taken before the load, to prove afterwards that loading left the file alone. A folder or
        // an unreadable file has no bytes to compare.
        const std::string before = readable ? readBytes(path) : "";

        const SavefileGUIData& entry = pickAndLoad(c.how);
        EXPECT_EQ(entry.isValid(), c.described) << c.how << ": " << entry.getDescription();
        if (c.described) {
            EXPECT_EQ(entry.getTitle(), c.how);
            const std::string& message = entry.getErrorMessage();
            // The message must begin with the translated sentence, and must then name the file and
            // the reason somewhere after it.
            EXPECT_EQ(message.rfind(UserFolder::translate("load_error_invalid_file"), 0), 0u) << c.how << ": " << message;
            EXPECT_NE(message.find(path.filename().string()), std::string::npos) << c.how << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.how << ": " << message;
        } else {
            // Selecting the damaged save replaced its listed title with the error title. The row
            // was found by the file name before that happened.
            EXPECT_EQ(entry.getTitle(), UserFolder::translate("load_error_title"));
            EXPECT_EQ(entry.getDescription().rfind("Loading savefile " + path.string() + " failed: ", 0), 0u)
                << entry.getDescription();
            EXPECT_NE(entry.getDescription().find(c.reason), std::string::npos) << c.how << ": " << entry.getDescription();
            EXPECT_TRUE(entry.getErrorMessage().empty()) << c.how << ": the load command does nothing";
        }
        // The controller keeps its requests through the whole loop, so a switch asked for in one
        // case would also fail the cases after it.
        EXPECT_TRUE(controller.requests.empty()) << c.how << ": the game left its world";
        if (readable)
            EXPECT_EQ(readBytes(path), before) << c.how << ": the file was changed";
        EXPECT_EQ(std::filesystem::is_directory(path), folder) << c.how;
        // The owner's permissions are given back before the removal, and the file goes so that the
        // next case lists nothing but its own.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(path);
    }
    // If this text were empty, the test above for a message beginning with it would pass for
    // whatever message was shown.
    EXPECT_FALSE(UserFolder::translate("load_error_invalid_file").empty());
}

TEST_F(LoadList, ARefreshClearsTheSelection) {
    LoadSupport::writeSave(user.saves() / "alpha.dhs");
    LoadSupport::writeSave(user.saves() / "beta.dhs");
    list->refresh();
    Util::Listener listener;
    std::vector<std::filesystem::path> selected;
    data->selectionChanged.connect(listener, [&](const std::filesystem::path& p) { selected.push_back(p); });
    struct Step {
        int index;
        bool selects;
    };
    // Choosing row 1 signals once and choosing it again does not. -1 and 5 are outside the two
    // rows: they are kept as the index but signal nothing. Row 0 then signals again and stays
    // selected for the checks below.
    for (const Step step : {Step{1, true}, Step{1, false}, Step{-1, false}, Step{5, false}, Step{0, true}}) {
        // Cleared at each step, so the count below belongs to this step alone.
        selected.clear();
        data->setSelectedSaveIndex(step.index);
        EXPECT_EQ(data->getSelectedSaveIndex(), step.index);
        // This has to stop the test on failure, because the next check reads the first element.
        ASSERT_EQ(selected.size(), step.selects ? 1u : 0u) << step.index;
        if (step.selects)
            EXPECT_EQ(selected[0], data->getSavefiles()->Get(step.index)->getPath());
    }
    EXPECT_TRUE(data->getSelectedSave()->isValid());
    list->refresh();
    EXPECT_EQ(data->getSelectedSaveIndex(), -1);
    EXPECT_FALSE(data->getSelectedSave()->isValid());
    EXPECT_EQ(data->getSelectedSave()->getTitle(), UserFolder::translate("load_empty_title"));
}

// Loading builds the world on the graphics card.
using LoadWorld = ListOfSaves<GLTest>;

TEST_F(LoadWorld, AConfirmedSaveStartsTheMainPlayModeWithItsWorld) {
    const auto path = user.saves() / "alpha.dhs";
    auto file = Simulation::Worlds::Serialisation::SaveFile::setData(SaveSupport::sampleRecord({8, 6}));
    // Two view points are stored so that the test can see them arrive with the world in the new
    // mode's data.
    file.extra.cameraViewPoints.emplace(2);
    file.path = path;
    file.write();
    list->refresh();
    data->setSelectedSaveIndex(0);
    data->getLoadCommand()->Execute({});

    // Exactly one request, of the switching kind, must have been made before the first one is
    // read. On failure the entry's own texts are printed, which tell why the load was refused.
    ASSERT_EQ(controller.kinds, std::vector<int>{Games::Controller::requestSwitch})
        << data->getSelectedSave()->getErrorMessage() << " " << data->getSelectedSave()->getDescription();
    const Games::SwitchRequest& request = controller.requests[0];
    EXPECT_EQ(request.name, "default");
    EXPECT_EQ(request.duration.seconds(), 0.0);
    // The shared data arrives as a base pointer. The cast gives null for another type, and the
    // check after it stops the test before it is used.
    auto* game = dynamic_cast<Games::Components::GameData*>(request.sharedData.get());
    ASSERT_NE(game, nullptr);
    // The world sits behind two levels, and both are tested before the checks below reach through
    // them.
    ASSERT_TRUE(game->world && *game->world);
    EXPECT_EQ((*game->world)->size, glm::ivec2(8, 6));
    EXPECT_EQ((*game->world)->config.name, "Valley of Ash");
    ASSERT_TRUE(game->cameraViewPoints);
    EXPECT_EQ(game->cameraViewPoints->size(), 2u);
    EXPECT_TRUE(data->getSelectedSave()->getErrorMessage().empty());
}

// A save claiming a world wider than this machine makes is refused for that
// before a layer is read: its layers (a small world's) are never inflated,
// so the page says the map does not fit rather than that a layer is damaged.
// A 4 MB save of such a claim once inflated gigabytes of layers first.
TEST_F(LoadWorld, ASaveWiderThanThisMachineMakesIsRefusedBeforeItsLayers) {
    namespace NBT = Util::Serialisation::NBT;
    const int side = Simulation::Worlds::Generators::MachineLimits::ofThisMachine().largestSide;
    // Starts at 0, so a query that fails leaves a bound that the positive side length cannot meet.
    GLint volume = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &volume);
    ASSERT_GT(side, 0);
    EXPECT_LE(side, volume) << "the land's volumes bound the world";
    // Each claim exceeds the limit by one cell along one axis and stays at 16 along the other, so
    // both axes are checked separately and just past the edge.
    for (const glm::ivec2 claim : {glm::ivec2(side + 1, 16), glm::ivec2(16, side + 1)}) {
        SCOPED_TRACE(std::to_string(claim.x) + " x " + std::to_string(claim.y));
        const auto path = user.saves() / "wide.dhs";
        writeChangedSave(path, [&](NBT::TagCompound& world) {
            NBT::cast<NBT::TagCompound>(*world.children[1]).children[0] = NBT::fromIvec2(claim, "dimensions");
        });
        // The second claim overwrites the same file. The refresh resets the index, so choosing row
        // 0 again counts as a change and reads the new contents.
        list->refresh();
        data->setSelectedSaveIndex(0);
        data->getLoadCommand()->Execute({});
        EXPECT_TRUE(controller.requests.empty());
        // The message must state the limit itself. A complaint about a layer would mean that the
        // layers were read before the size was checked.
        EXPECT_THAT(data->getSelectedSave()->getErrorMessage(),
                    testing::HasSubstr("at most " + std::to_string(side) + " cells a side"));
    }
}

} // namespace
