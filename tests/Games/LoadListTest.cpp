// The save list: which files of a folder are listed, the details of a
// selected save, the time stamp and size texts, and damaged saves, which are
// shown or refused while the game goes on.
#include "LoadSupport.h"

#include "Games/Components/GameData.h"
#include "Games/Components/Serialisation/Load/LoadManager.h"
#include "Simulation/Worlds/World.h"
#include "Support/GLTest.h"
#include "Util/Assert.h"

#include <fstream>
#include <iterator>

namespace {

using namespace Games::Components::Serialisation::Load;
using LoadSupport::UserFolder;

bool reported(const std::string& start) {
    for (const auto& text : Util::reportedAssertTexts())
        if (text.rfind(start, 0) == 0)
            return true;
    return false;
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A list over the user folder's saves, with the controller it asks to
// switch; over the headless GL context when it loads worlds.
template <typename Base>
class ListOfSaves : public Base {
protected:
    ListOfSaves() {
        registry.add<Games::Controller>(&controller);
        data = Xaml::MakePtr<GUIData>(registry);
        list = std::make_unique<LoadManager>(registry, *data, user.saves());
    }

    UserFolder user;
    LoadSupport::RecordingController controller;
    Util::ObjectRegistry registry;
    Xaml::Ptr<GUIData> data;
    std::unique_ptr<LoadManager> list;
};

class LoadList : public ListOfSaves<::testing::Test> {
protected:
    std::vector<std::string> titles() {
        std::vector<std::string> found;
        for (int i = 0; i < data->getSavefiles()->Count(); ++i)
            found.push_back(data->getSavefiles()->Get(i)->getTitle());
        std::sort(found.begin(), found.end());
        return found;
    }

    // Lists the folder, picks the row of that title and confirms it.
    SavefileGUIData& pickAndLoad(const std::string& title) {
        list->refresh();
        for (int i = 0; i < data->getSavefiles()->Count(); ++i)
            if (data->getSavefiles()->Get(i)->getTitle() == title)
                data->setSelectedSaveIndex(i);
        data->getLoadCommand()->Execute({});
        return *data->getSelectedSave();
    }
};

TEST_F(LoadList, ListsExactlyTheDhsFilesWithoutOpeningThem) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::vector<std::string> titles;
        const char* report;
    };
    const auto text = [](const char* bytes) {
        return [bytes](const std::filesystem::path& p) { ConfigSupport::writeFile(p, bytes); };
    };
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
        std::filesystem::remove_all(user.saves());
        std::filesystem::create_directories(user.saves());
        c.make(user.saves() / c.name);
        list->refresh();
        EXPECT_EQ(titles(), c.titles) << c.name;
        if (c.report)
            EXPECT_TRUE(reported(c.report)) << c.name;
        for (int i = 0; i < data->getSavefiles()->Count(); ++i) {
            const SavefileGUIData& entry = *data->getSavefiles()->Get(i);
            EXPECT_FALSE(entry.isValid()) << c.name << ": not described until selected";
            EXPECT_EQ(entry.getTimestamp(), LoadManager::formatTimestamp(std::filesystem::last_write_time(entry.getPath())));
            EXPECT_TRUE(entry.getSize().empty());
        }
    }

    // A missing folder lists nothing and says so.
    std::filesystem::remove_all(user.saves());
    list->refresh();
    EXPECT_TRUE(titles().empty());
    EXPECT_TRUE(reported("error fetching save file list:"));
    EXPECT_EQ(data->getSelectedSave()->getTitle(), UserFolder::translate("load_empty_title"));
}

TEST_F(LoadList, SampleTitlesAreTheTranslationsOfTheLowerCaseNames) {
    list->translateTitles = true;
    for (const char* name : {"LOAD_Back.dhs", "save_CANCEL.dhs"})
        ConfigSupport::writeFile(user.saves() / name, "x");
    list->refresh();
    EXPECT_EQ(titles(), (std::vector<std::string>{UserFolder::translate("load_back"), UserFolder::translate("save_cancel")}));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Back", "Cancel"}));
}

TEST_F(LoadList, ASelectedSaveShowsItsPictureSizeAndTime) {
    struct Case {
        const char* name;
        bool thumbnail;
    };
    for (const Case c : {Case{"pictured", true}, Case{"plain", false}}) {
        const auto path = user.saves() / (std::string(c.name) + ".dhs");
        LoadSupport::writeSave(path, {9, 4}, c.thumbnail);
        list->select(path);
        const SavefileGUIData& entry = *data->getSelectedSave();
        EXPECT_TRUE(entry.isValid()) << entry.getDescription();
        EXPECT_EQ(entry.getTitle(), c.name);
        EXPECT_EQ(entry.getSize(), LoadManager::formatSize({9, 4}));
        EXPECT_EQ(entry.getTimestamp(), LoadManager::formatTimestamp(std::filesystem::last_write_time(path)));
        ASSERT_NE(entry.getImage(), nullptr);
        const bool placeholder = entry.getImage() == SavefileGUIData::noImage().GetPtr();
        EXPECT_EQ(placeholder, !c.thumbnail) << c.name;
    }
}

TEST(LoadTexts, SizesReadInKilometresOfSixtyFourMetreUnits) {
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
    const std::pair<const char*, const char*> cases[] = {
        {"UTC0", "2026-03-04 05:06:07"},
        {"EST5", "2026-03-04 00:06:07"},
        {"<+0530>-5:30", "2026-03-04 10:36:07"},
        {"<-10>10", "2026-03-03 19:06:07"},
    };
    for (const auto& [zone, expected] : cases) {
        ConfigSupport::ScopedEnv tz("TZ", zone);
        tzset();
        EXPECT_EQ(LoadManager::formatTimestamp(std::filesystem::last_write_time(file)), expected) << zone;
    }
    tzset();
}

// Damage done to a good save's bytes.
std::string damage(const std::string& bytes, const std::string& how) {
    const size_t layers = bytes.find("worldData");
    EXPECT_NE(layers, std::string::npos);
    if (how == "cut in the header")
        return bytes.substr(0, layers / 2);
    if (how == "cut in the layers")
        return bytes.substr(0, layers + 200);
    return "plain text, no save at all";
}

TEST_F(LoadList, DamagedSavesAreShownOrRefusedAndTheGameGoesOn) {
    struct Case {
        const char* how;
        // Whether the header still reads, so the entry can be confirmed.
        bool described;
    };
    const Case cases[] = {
        {"cut in the header", false},
        {"cut in the layers", true},
        {"not a save", false},
        {"wrong array length", true},
    };
    for (const Case& c : cases) {
        const auto path = user.saves() / (std::string(c.how) + ".dhs");
        if (std::string(c.how) == "wrong array length") {
            auto file = Simulation::Worlds::Serialisation::SaveFile::setData(SaveSupport::sampleRecord({7, 5}));
            SaveSupport::fillPattern(file.world.landHeights, {6, 5}, 3);
            file.path = path;
            file.write();
        } else {
            LoadSupport::writeSave(path);
            writeBytes(path, damage(readBytes(path), c.how));
        }
        const SavefileGUIData& entry = pickAndLoad(c.how);
        EXPECT_EQ(entry.isValid(), c.described) << c.how << ": " << entry.getDescription();
        if (c.described) {
            EXPECT_EQ(entry.getTitle(), c.how);
            EXPECT_EQ(entry.getErrorMessage(), UserFolder::translate("load_error_invalid_file")) << c.how;
        } else {
            EXPECT_EQ(entry.getTitle(), UserFolder::translate("load_error_title"));
            EXPECT_EQ(entry.getDescription().rfind("Loading savefile " + path.string() + " failed: ", 0), 0u)
                << entry.getDescription();
            EXPECT_TRUE(entry.getErrorMessage().empty()) << c.how << ": the load command does nothing";
        }
        EXPECT_TRUE(controller.requests.empty()) << c.how;
        std::filesystem::remove(path);
    }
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
    for (const Step step : {Step{1, true}, Step{1, false}, Step{-1, false}, Step{5, false}, Step{0, true}}) {
        selected.clear();
        data->setSelectedSaveIndex(step.index);
        EXPECT_EQ(data->getSelectedSaveIndex(), step.index);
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
    file.extra.cameraViewPoints.emplace(2);
    file.path = path;
    file.write();
    list->refresh();
    data->setSelectedSaveIndex(0);
    data->getLoadCommand()->Execute({});

    ASSERT_EQ(controller.kinds, std::vector<int>{Games::Controller::requestSwitch})
        << data->getSelectedSave()->getErrorMessage() << " " << data->getSelectedSave()->getDescription();
    const Games::SwitchRequest& request = controller.requests[0];
    EXPECT_EQ(request.name, "default");
    EXPECT_EQ(request.duration.seconds(), 0.0);
    auto* game = dynamic_cast<Games::Components::GameData*>(request.sharedData.get());
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->world && *game->world);
    EXPECT_EQ((*game->world)->size, glm::ivec2(8, 6));
    EXPECT_EQ((*game->world)->config.name, "Valley of Ash");
    ASSERT_TRUE(game->cameraViewPoints);
    EXPECT_EQ(game->cameraViewPoints->size(), 2u);
    EXPECT_TRUE(data->getSelectedSave()->getErrorMessage().empty());
}

} // namespace
