// The sandbox page's view models on their own: the new map's choices and the
// settings they make, what notifies when, and the tab each page opens on.
#include "SandboxSupport.h"

#include "Games/Components/Sandbox/CollisionGUIData.h"
#include "Games/Components/Sandbox/GUIData.h"
#include "Games/Components/Sandbox/MapData.h"

#include <string>
#include <vector>

namespace {

using namespace Games::Components::Sandbox;

// The property names a view model announced.
class Announcements {
public:
    // The handler holds a pointer to this object and is never removed, so the model must not
    // announce anything after this object is gone.
    explicit Announcements(Xaml::NotifyPropertyChangedBase& model) {
        model.AddPropertyChangedHandler(
            [this](Xaml::BaseObject&, const std::string& property) { names.push_back(property); });
    }
    std::vector<std::string> names;
};

class SandboxData : public SandboxSupport::SandboxTest {
protected:
    // The labels are compared as English text, so the language is loaded once the base fixture is
    // ready.
    void SetUp() override {
        SandboxTest::SetUp();
        SandboxSupport::loadEnglish();
    }
};

TEST_F(SandboxData, TheDefaultNewMapIs8192WideIgneousWithRandomRain) {
    MapData options;
    const auto settings = options.newMapSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->setup.name, "Slope");
    // Dimensions are in world units at 16 a cell, which is why the entry labelled 512 × 512 gives
    // 8192.
    EXPECT_EQ(settings->setup.dimensions, glm::ivec2(8192));
    EXPECT_EQ(settings->geology.geology, 0);
    EXPECT_EQ(settings->rainfall.presetKind, 0);
    EXPECT_EQ(options.getMapSizes()->Get(2)->getText(), "Medium (512 × 512)");
    EXPECT_EQ(options.getGeologies()->Count(), 3);
    EXPECT_EQ(options.getRainfallPresets()->Count(), 6);
}

TEST_F(SandboxData, EachSizeMakesAMapSixteenUnitsACell) {
    const std::pair<int, int> cases[] = {{0, 2048}, {1, 4096}, {2, 8192}, {3, 16384}, {4, 32768}};
    MapData options;
    // These are the last entries of their lists, 3 geologies and 6 presets. They are set once and
    // checked for each size, so a size change that reset them would show.
    options.setGeologyIndex(2);
    options.setRainfallPresetIndex(5);
    for (const auto& [index, width] : cases) {
        options.setMapSizeIndex(index);
        const auto settings = options.newMapSettings();
        ASSERT_TRUE(settings) << index;
        EXPECT_EQ(settings->setup.dimensions, glm::ivec2(width)) << index;
        // The same size counted in cells: 2048 units make 128 cells, and 32768 make 2048.
        EXPECT_EQ(options.mapSize(), glm::ivec2(width / 16));
        EXPECT_EQ(settings->geology.geology, 2);
        EXPECT_EQ(settings->rainfall.presetKind, 5);
    }
}

TEST_F(SandboxData, AChoiceNotifiesOnlyWhenItChangesAndASizeOutsideItsListMakesNoMap) {
    MapData options;
    Announcements heard(options);
    // Index 2 is already the default, so writing it changes nothing and stays silent.
    options.setMapSizeIndex(2);
    EXPECT_TRUE(heard.names.empty());
    options.setMapSizeIndex(4);
    options.setGeologyIndex(1);
    EXPECT_EQ(heard.names, (std::vector<std::string>{"map_size_index", "geology_index"}));

    // A stray size is kept as given, but names no map to make.
    for (int outside : {-1, 5, 99}) {
        // Clearing on each pass leaves just the one announcement to compare. The list's indices
        // run from 0 to 4, so -1 and 5 lie right beside its ends.
        heard.names.clear();
        options.setMapSizeIndex(outside);
        EXPECT_EQ(options.getMapSizeIndex(), outside);
        EXPECT_EQ(heard.names, std::vector<std::string>{"map_size_index"}) << outside;
        EXPECT_FALSE(options.mapSize()) << outside;
        EXPECT_FALSE(options.newMapSettings()) << outside;
    }
}

TEST_F(SandboxData, TheButtonFlagsNotifyOnEveryWrite) {
    CollisionGUIData buttons;
    EXPECT_FALSE(buttons.getOptionsVisible());
    EXPECT_TRUE(buttons.getStartEnabled());
    EXPECT_TRUE(buttons.getResetEnabled());
    EXPECT_FALSE(buttons.getPauseEnabled());
    Announcements heard(buttons);
    // The first two writes repeat the current values and are still announced, unlike the choices
    // in MapData.
    buttons.setStartEnabled(true);
    buttons.setPauseEnabled(false);
    buttons.setErrorMessage("");
    EXPECT_EQ(heard.names, (std::vector<std::string>{"start_enabled", "pause_enabled", "error_message"}));
    EXPECT_NE(buttons.getMapData(), nullptr);
}

// The opening tab depends on how many pages were made before, a state that outlives each page
// object.
TEST_F(SandboxData, PagesOpenOnTabsOneZeroOneInARun) {
    // Earlier tests in the same process may have made pages, so the first tab is read rather than
    // assumed, and the expected run is picked from it.
    const int first = GUIData(registry).getSelectedTab();
    std::vector<int> tabs{first};
    for (int k = 0; k < 3; ++k)
        tabs.push_back(GUIData(registry).getSelectedTab());
    // Whichever page of the run this is, the pages alternate.
    EXPECT_EQ(tabs, first == 1 ? (std::vector<int>{1, 0, 1, 0}) : (std::vector<int>{0, 1, 0, 1}));

    GUIData page(registry);
    Announcements heard(page);
    // Writing back the current tab must be silent, whichever tab this page opened on; tab 3 is
    // never an opening tab, so the next write is a real change.
    page.setSelectedTab(page.getSelectedTab());
    EXPECT_TRUE(heard.names.empty());
    page.setSelectedTab(3);
    EXPECT_EQ(heard.names, std::vector<std::string>{"selected_tab"});
}

} // namespace
