// The game as a player starts it opens on the main menu: the screen read
// back and recognised by OCR, and the Exit entry clicked with xdotool. Needs
// Xvfb, xauth, tesseract and xdotool; the game runs on an X server of the
// test's own, where no other test's window can cover it or take its clicks.
#include "Main.h"
#include "Platform/Kit/ImageIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "GameProcess.h"
#include "PrivateDisplay.h"

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct Word {
    std::string text;
    int left, top, width, height;
};

const std::filesystem::path screenshots = "screenshots";

Kit::Surface8u grabWindow(Display* display, ::Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    Kit::Surface8u surface(attributes.width, attributes.height, false);
    if (!image)
        return surface;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* out = surface.getData(x, y);
            out[0] = static_cast<uint8_t>((pixel >> 16) & 0xFF);
            out[1] = static_cast<uint8_t>((pixel >> 8) & 0xFF);
            out[2] = static_cast<uint8_t>(pixel & 0xFF);
        }
    XDestroyImage(image);
    return surface;
}

// Tesseract's words with their boxes, in reading order. It reads dark text on
// light best, so it is given the shot in inverted grey.
std::vector<Word> readWords(const Kit::Surface8u& shot, const std::filesystem::path& folder) {
    Kit::Surface8u grey = shot;
    for (int y = 0; y < grey.getHeight(); ++y)
        for (int x = 0; x < grey.getWidth(); ++x) {
            uint8_t* p = grey.getData(x, y);
            const auto level = static_cast<uint8_t>(255 - (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100);
            p[0] = p[1] = p[2] = level;
        }
    const auto image = folder / "main_menu_ocr.png";
    Kit::writeImage(image, grey);
    const auto base = folder / "main_menu_ocr";
    // One thread: tesseract's own threading crawls on a busy machine.
    setenv("OMP_THREAD_LIMIT", "1", 1);
    if (runTool({"tesseract", image.string(), base.string(), "--psm", "11", "tsv"}) != 0)
        return {};
    std::ifstream file(base.string() + ".tsv");
    std::vector<Word> words;
    std::string line;
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        for (std::string field; std::getline(stream, field, '\t');)
            fields.push_back(field);
        if (fields.size() == 12 && !fields[11].empty())
            words.push_back({fields[11], std::stoi(fields[6]), std::stoi(fields[7]), std::stoi(fields[8]),
                             std::stoi(fields[9])});
    }
    return words;
}

// The English dictionary's text of a key.
std::string englishText(const std::string& key) {
    std::ifstream file(std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "ui" / "localisation" / "en.xaml");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::smatch match;
    const std::regex entry("x:Key=\"" + key + "\">([^<]*)<");
    return std::regex_search(text, match, entry) ? match[1].str() : "";
}

bool sameSurface(const Kit::Surface8u& a, const Kit::Surface8u& b) {
    if (a.isEmpty() || a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    return std::equal(a.getData(), a.getData() + a.getRowValues() * size_t(a.getHeight()), b.getData());
}

int brightPixels(const Kit::Surface8u& shot, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(shot.getHeight(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.getWidth(), x1); ++x) {
            const uint8_t* p = shot.getData(x, y);
            count += p[0] > 150 && p[1] > 120 && p[2] > 80;
        }
    return count;
}

TEST(MainMenuBinary, OpensOnTheMenuAndExitEndsTheGameWithZeroAndTheSettingsSaved) {
    if (runTool({"sh", "-c", "for tool in tesseract xdotool Xvfb xauth; do command -v $tool >/dev/null || exit 1; done"}) != 0)
        GTEST_SKIP() << "tesseract, xdotool, Xvfb or xauth missing (scripts/setup.sh installs them)";
    const PrivateDisplay server(1280, 800);
    ASSERT_TRUE(server.started()) << server.failure();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    struct CloseDisplay {
        Display* display;
        ~CloseDisplay() { XCloseDisplay(display); }
    } closeDisplay{display};

    // Windowed over the whole virtual screen: the picture OCR reads is the window's.
    GameProcess game({.display = true,
                      .settings = R"("fullscreen": 0, "screen_width": 1280, "screen_height": 796, "screen_x": 0, "screen_y": 4,)"});
    ASSERT_TRUE(game.started());
    const auto placement = waitForWindow(Main::windowTitle(), game.id(), std::chrono::seconds(60));
    ASSERT_TRUE(placement.has_value()) << "no window titled " << Main::windowTitle() << "\n" << game.output();
    const ::Window window = placement->window;

    // The page takes the window's size once the size has held for a few
    // frames. The menu is read from a settled picture (a grab the same as the
    // one before it), each settled picture once: how long a loaded machine
    // takes to start the game and draw its menu does not matter, only that it
    // does. The game ending first is a failure. The cap is far beyond any
    // start and only there so that a game that never settles is still ended
    // by this test (it runs in a process group of its own), not left behind
    // by a harness that kills the test.
    Kit::Surface8u shot, previous, read;
    const std::vector<std::string> keys = {"SANDBOX", "CAMPAIGN", "SETTINGS", "CREDITS", "EXIT"};
    std::map<std::string, Word> found;
    std::filesystem::create_directories(screenshots);
    std::optional<int> ended;
    int pictures = 0;
    const auto cap = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (found.size() < keys.size() && !(ended = game.waitForExit(std::chrono::seconds(0))) &&
           std::chrono::steady_clock::now() < cap) {
        shot = grabWindow(display, window);
        const bool settled = sameSurface(shot, previous);
        previous = shot;
        if (!settled || sameSurface(shot, read)) {
            // Between two grabs the game draws a few frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            continue;
        }
        read = shot;
        ++pictures;
        Kit::writeImage(screenshots / "main_menu.png", shot);
        found.clear();
        for (const Word& word : readWords(shot, screenshots))
            for (const auto& key : keys)
                if (word.text == englishText(key) && !found.count(key))
                    found[key] = word;
    }
    ASSERT_FALSE(ended.has_value()) << "the game ended with " << *ended << " before its menu was read\n"
                                    << game.output();
    ASSERT_EQ(found.size(), keys.size()) << "the menu's entries were not all read from " << pictures
                                         << " settled pictures (see screenshots/main_menu.png)";
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_LT(found[keys[i - 1]].top, found[keys[i]].top) << keys[i - 1] << " is not above " << keys[i];
    // Each entry's icon sits left of its name.
    for (const auto& key : keys) {
        const Word& word = found[key];
        const int middle = word.top + word.height / 2;
        EXPECT_GT(brightPixels(shot, word.left - 62, middle - 22, word.left - 12, middle + 22), 40)
            << "no icon beside " << key;
    }

    const auto savedBefore = std::filesystem::last_write_time(game.configPath());
    const Word& exit = found["EXIT"];
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    ::Window child;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);
    const std::string x = std::to_string(rootX + exit.left + exit.width / 2);
    const std::string y = std::to_string(rootY + exit.top + exit.height / 2);
    ASSERT_EQ(runTool({"xdotool", "mousemove", "--sync", x, y}), 0);
    ASSERT_EQ(runTool({"xdotool", "click", "1"}), 0);
    // A loaded machine may take a while over the game's last frames and its
    // exit; the quit watchdog ends an exit that hangs, so this waits for no
    // more than a start.
    const std::optional<int> code = game.waitForExit(std::chrono::seconds(60));
    if (!code) {
        // What the window showed when the click went unanswered, and what the
        // game said, so that a failure on a loaded machine can be read later.
        Kit::writeImage(screenshots / "main_menu_exit_unanswered.png", grabWindow(display, window));
        FAIL() << "the game did not end after Exit was clicked at (" << x << ", " << y
               << "); see screenshots/main_menu_exit_unanswered.png\n"
               << game.output();
    }
    EXPECT_EQ(*code, 0);
    EXPECT_GT(std::filesystem::last_write_time(game.configPath()), savedBefore) << "config.json was not saved";
    std::ifstream config(game.configPath());
    const std::string saved((std::istreambuf_iterator<char>(config)), std::istreambuf_iterator<char>());
    // Saved at the exit with what the player had set.
    EXPECT_NE(saved.find("\"analytics_enabled\": \"false\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"screen_width\": \"1280\""), std::string::npos) << saved;
}

} // namespace
