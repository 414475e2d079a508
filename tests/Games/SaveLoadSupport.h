#pragma once

// What the save and load window tests share, whichever play mode runs the
// pages: the sidebar, the text box and the keys driven through window
// events, the details of a listed save as the player reads them, and the
// checks on the files a game wrote. Needs an X display (xvfb-run),
// tesseract and node.
#include "DefaultHarness.h"
#include "HudHarness.h"
#include "LoadSupport.h"

#include "Games/Components/GameUI/Component.h"
#include "Games/Components/GameUI/SidebarToggleButton.h"
#include "Games/Components/Serialisation/Load/GUIView.h"
#include "Platform/Kit/ImageIo.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace SaveLoadSupport {

using Games::Components::GameUI::SidebarButton;
namespace Saves = Simulation::Worlds::Serialisation;

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below a folder, by path.
inline std::set<std::string> filesBelow(const std::filesystem::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files.insert(entry.path().string());
    return files;
}

// Which of a record's grids hold data, in the record's own order.
inline std::vector<bool> layerList(Saves::SaveData& record) {
    std::vector<bool> held;
    record.forEachFloatArray([&](Saves::SaveData::FloatArray& array, float) { held.push_back(array.hasData); });
    for (const auto& array : record.biomeAdditional)
        held.push_back(array.hasData);
    return held;
}

// The world's settings as a save keeps them, its calendar aside.
inline bool sameSettings(const Saves::SaveData& a, const Saves::SaveData& b) {
    return a.dimensions == b.dimensions && a.resolution == b.resolution && a.rainfallValues == b.rainfallValues &&
           a.yearsPerCycle == b.yearsPerCycle &&
           a.sealevelMeanTemperatureCelsiusPoints == b.sealevelMeanTemperatureCelsiusPoints &&
           a.annualTemperatureVariationCelsius == b.annualTemperatureVariationCelsius &&
           a.globalRainfallModifier == b.globalRainfallModifier && a.rainfallAdvancedMode == b.rainfallAdvancedMode;
}

inline bool sameCalendar(const Saves::SaveData& a, const Saves::SaveData& b) {
    return a.displayYearsElapsed == b.displayYearsElapsed && a.displaySeason == b.displaySeason &&
           a.gameYearsElapsed == b.gameYearsElapsed;
}

// "alpha" read back and written again is the same to the byte; "beta", saved
// from the game that loaded alpha, describes the same world under its own
// name, its calendar where alpha's stopped or, when the loaded world has
// stepped since, further on; another reader of the format reads both.
inline void checkAlphaAndBeta(const std::filesystem::path& saves, bool stepped) {
    auto alpha = Saves::load(saves / "alpha.dhs");
    alpha.path = saves / "again.dhs";
    alpha.write();
    RUNNER_CHECK(readBytes(saves / "again.dhs") == readBytes(saves / "alpha.dhs"));

    auto a = Saves::load(saves / "alpha.dhs");
    auto b = Saves::load(saves / "beta.dhs");
    RUNNER_CHECK(b.world.name == "beta" && a.world.name == "alpha");
    RUNNER_CHECK(sameSettings(a.world, b.world));
    std::fprintf(stderr, "game years: alpha %f, beta %f\n", a.world.gameYearsElapsed, b.world.gameYearsElapsed);
    if (stepped)
        RUNNER_CHECK(b.world.gameYearsElapsed > a.world.gameYearsElapsed);
    else
        RUNNER_CHECK(sameCalendar(a.world, b.world));
    RUNNER_CHECK(layerList(a.world) == layerList(b.world));
    for (const char* name : {"alpha.dhs", "beta.dhs"})
        RUNNER_CHECK(MenuTest::nbtAsJson(saves / name).has_value());
}

// The details of the selected save as the player reads them (tesseract):
// its title, size and the day of its time stamp.
inline void checkDetailsRead(const Kit::Surface8u& shot, Games::Components::Serialisation::Load::GUIView& page,
                             const Games::Components::Serialisation::Load::SavefileGUIData& entry) {
    auto* details = page.FindName<Xaml::FrameworkElement>("Details");
    auto* title = page.FindName<Xaml::FrameworkElement>("SelectedTitle");
    RUNNER_CHECK(details && title);
    if (!details || !title)
        return;
    const Xaml::Rect r = RunnerHarness::onWindow(*details);
    const int top = int(RunnerHarness::onWindow(*title).y) - 4;
    const auto text = HudTest::readText(shot, int(r.x), top, int(r.width), int(r.y + r.height) - top);
    RUNNER_CHECK(text.has_value());
    std::fprintf(stderr, "details read: %s\n", text ? text->c_str() : "(nothing)");
    // The font's 4 reads as an A now and then: the size is matched from its unit on.
    for (const std::string& expected :
         {entry.getTitle(), std::string("km x "), entry.getTimestamp().substr(0, 10)})
        RUNNER_CHECK(text && text->find(expected) != std::string::npos);
}

// Dark text on a light face (the gold action buttons): the part goes in
// inverted, so that readText's own inversion gives tesseract dark on light.
inline std::optional<std::string> readDarkText(const Kit::Surface8u& shot, int x0, int y0, int width, int height) {
    Kit::Surface8u part(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = shot.getData(std::clamp(x0 + x, 0, shot.getWidth() - 1),
                                            std::clamp(y0 + y, 0, shot.getHeight() - 1));
            uint8_t* q = part.getData(x, y);
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<uint8_t>(255 - p[c]);
        }
    return HudTest::readText(part, 0, 0, width, height);
}

// The mean colour of a square about a point of a picture, 0..255 per channel.
inline glm::vec3 meanColour(const Kit::Surface8u& picture, glm::ivec2 centre, int side) {
    glm::vec3 sum(0.0f);
    int count = 0;
    for (int y = std::max(centre.y - side / 2, 0); y < std::min(centre.y + side / 2 + 1, picture.getHeight()); ++y)
        for (int x = std::max(centre.x - side / 2, 0); x < std::min(centre.x + side / 2 + 1, picture.getWidth());
             ++x, ++count) {
            const uint8_t* p = picture.getData(x, y);
            sum += glm::vec3(p[0], p[1], p[2]);
        }
    return count ? sum / float(count) : sum;
}

// The middle of a picture: a square of an eighth of its height.
inline glm::vec3 middleColour(const Kit::Surface8u& picture) {
    return meanColour(picture, {picture.getWidth() / 2, picture.getHeight() / 2}, picture.getHeight() / 8);
}

// The page's thumbnail shows the save's own picture, not the picture of a
// save without one: the middle of the shown area is nearer in colour to the
// middle of the save's thumbnail than to that of the stand-in.
inline bool showsTheThumbnailOf(const Kit::Surface8u& shot, Games::Components::Serialisation::Load::GUIView& page,
                                const std::filesystem::path& save) {
    auto* thumbnail = page.FindName<Xaml::FrameworkElement>("Thumbnail");
    const auto file = Saves::load(save, Saves::ReadMode::HeaderOnly);
    if (!thumbnail || !file.extra.imageData)
        return false;
    const Xaml::Rect r = RunnerHarness::onWindow(*thumbnail);
    const glm::vec3 shown =
        meanColour(shot, {int(r.x + r.width / 2), int(r.y + r.height / 2)}, std::max(int(r.height / 8), 1));
    const auto& jpeg = *file.extra.imageData;
    const glm::vec3 own = middleColour(Kit::decodeImage8u(jpeg.data(), jpeg.size()));
    const glm::vec3 none = middleColour(
        Kit::loadImage8u(std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "ui" / "images" / "load_no_image.png"));
    std::fprintf(stderr, "thumbnail middle %.0f %.0f %.0f, the save's %.0f %.0f %.0f, no image's %.0f %.0f %.0f\n",
                 shown.r, shown.g, shown.b, own.r, own.g, own.b, none.r, none.g, none.b);
    return glm::distance(shown, own) < glm::distance(shown, none);
}

// The save and load pages driven as the player does, over a runner harness
// whose play mode has the HUD (its `frames`, `click` and `centreOf` are used).
template <typename Base>
class PageDriver : public Base {
public:
    Games::Components::GameUI::Component& hud() {
        return this->getGames().front().game->getRegistry().template get<Games::Components::GameUI::Component>();
    }

    // A named element of a page, or null.
    template <typename T = Xaml::FrameworkElement>
    T* element(Xaml::FrameworkElement* page, const char* name) {
        return page ? page->FindName<T>(name) : nullptr;
    }

    // A key as the window delivers it, with the character it types.
    void press(int code, char32_t character = 0) {
        Kit::KeyEvent down(this->getWindow().get(), code, character, 0, 0), up = down;
        this->getWindow()->getSignalKeyDown().emitEvent(down);
        this->getWindow()->getSignalKeyUp().emitEvent(up);
    }

    // Replaces the text of a text box as the player would: click, clear, type.
    void typeInto(Xaml::FrameworkElement* box, const std::string& text) {
        this->click(this->centreOf(box));
        this->frames(1);
        press(279); // End
        for (int i = 0; i < 64; ++i)
            press(8); // Backspace
        for (char c : text)
            press(c, static_cast<char32_t>(c));
        this->frames(2);
    }

    // The centre of a sidebar item's button, or (-1, -1) while it is not shown.
    glm::ivec2 centreOfSidebarItem(SidebarButton id) {
        auto* sidebar = hud().sidebar();
        auto* item = sidebar ? sidebar->findItem(id) : nullptr;
        auto* button = item && hud().getView() ? buttonFor(hud().getView(), item) : nullptr;
        return button && button->GetIsVisible() ? this->centreOf(button) : glm::ivec2{-1, -1};
    }

    // A click on a sidebar item, then frames for the page to follow.
    bool clickSidebarItem(SidebarButton id) {
        const glm::ivec2 at = centreOfSidebarItem(id);
        if (at.x < 0)
            return false;
        this->click(at);
        this->frames(2);
        return true;
    }

    // Opens a screen through the sidebar's save and export menu, one level at a time.
    void open(std::initializer_list<SidebarButton> path) {
        RUNNER_CHECK(clickSidebarItem(SidebarButton::IO));
        for (SidebarButton item : path)
            RUNNER_CHECK(clickSidebarItem(item));
        this->frames(3);
    }
    void open(SidebarButton item) { open({item}); }

private:
    static Games::Components::GameUI::SidebarToggleButton* buttonFor(Xaml::UIElement* element,
                                                                   Games::Components::GameUI::SidebarItem* item) {
        if (auto* button = dynamic_cast<Games::Components::GameUI::SidebarToggleButton*>(element);
            button && button->GetDataContext() == item)
            return button;
        for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
            if (auto* found = buttonFor(element->GetVisualChild(i), item))
                return found;
        return nullptr;
    }
};

// A quick start into "default" over a small save of the game's own writer in
// the fallback's place, with analytics off. The scenario starts once the HUD
// is laid out and its pages have had a frame to take the window's size.
template <typename PlayHarness>
[[noreturn]] void playQuickStart(std::function<void(PlayHarness&)> scenario, std::function<void()> alsoBefore = {}) {
    RunnerHarness::Harness::before = [alsoBefore] {
        auto& config = Util::Config::instance();
        config.setBool("quickstart", true);
        config.setString("quickstart_game", "default");
        config.setAnalyticsEnabled(false);
        std::filesystem::create_directories(Util::Config::savesPath());
        LoadSupport::writeSave(Util::Config::savesPath() / Games::Default::fallbackSaveName, {64, 64});
        if (alsoBefore)
            alsoBefore();
    };
    RunnerHarness::Harness::scenario = [scenario](RunnerHarness::Harness& base) {
        auto& runner = static_cast<PlayHarness&>(base);
        for (int frame = 0; frame < 20 && runner.centreOfSidebarItem(Games::Components::GameUI::SidebarButton::IO).x < 0;
             ++frame)
            runner.frames(1);
        runner.frames(1);
        scenario(runner);
    };
    RunnerHarness::runGame<PlayHarness>(DefaultTest::playWindow);
}

} // namespace SaveLoadSupport
