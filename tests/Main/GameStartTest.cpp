// Starts the real game binary as a new player would, each case over a user
// folder of its own: damaged and unreadable settings, folders the game cannot
// use, settings that would put the window off the display, and the signals
// that end it. Cases with a window need an X display (xvfb-run).
#include "GameProcess.h"
#include "Main.h"
#include "Support/Reports.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;
// Every settings file a case writes keeps analytics off.
const std::string quiet = R"("analytics_enabled": "false",)";

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The private XDG_DATA_HOME of one case; ordinary users may walk into it.
struct Home {
    TempFolder root;
    // Apart from the data home, which some cases take away.
    TempFolder logs;
    fs::path output() const { return logs / "output.txt"; }
    fs::path user() const { return root / "Durnholt 2"; }
    fs::path config() const { return user() / "config.json"; }
    Home() { chmod(root.path().c_str(), 0755); }
    void makeUserFolder() const {
        for (const char* folder : {"saves", "exports", "mods"})
            fs::create_directories(user() / folder);
    }
    // The user folder (and what is in it) owned by the unprivileged player.
    void giveToPlayer() const {
        if (geteuid() != 0)
            return;
        for (const auto& entry : fs::recursive_directory_iterator(user()))
            lchown(entry.path().c_str(), nobody, nobody);
        lchown(user().c_str(), nobody, nobody);
    }
};

struct StartCase {
    const char* name;
    std::function<void(const Home&)> prepare;
    bool unprivileged;
    int exitCode;
    // Said on standard output or error; each once when `once` is set.
    std::vector<std::string> said;
    bool once;
    std::function<void(const Home&)> check;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

StartCase damagedCase(const char* name, const std::string& text) {
    return {name,
            [text](const Home& home) {
                home.makeUserFolder();
                writeFile(home.config(), text);
            },
            false,
            0,
            {"error loading config.json", "config.json.damaged"},
            false,
            [text](const Home& home) {
                EXPECT_EQ(readFile(home.user() / "config.json.damaged"), text);
                // Replaced by a file of this run's settings.
                const std::string written = readFile(home.config());
                EXPECT_TRUE(written.size() >= 3 && written.front() == '{' && written.substr(written.size() - 2) == "}\n")
                    << written;
                EXPECT_EQ(written.find("\"language\""), std::string::npos) << written;
            }};
}

// Without a display these runs end after start-up with the OpenGL message and
// code 0, which is all they need: the settings are read and written around it.
class GameStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(GameStart, SaysWhatIsWrongAndLosesNothing) {
    if (!GameProcess::canIsolate())
        GTEST_SKIP() << "unshare cannot give the game a network of its own here";
    const auto& c = GetParam();
    if (c.unprivileged && !GameProcess::canRunUnprivileged())
        GTEST_SKIP() << "an ordinary user cannot run " << DURNHOLT_GAME_BINARY;
    Home home;
    c.prepare(home);
    GameProcess game({home.root.path(), home.output(), false, c.unprivileged});
    const auto code = game.waitForExit(std::chrono::seconds(120));
    const std::string output = game.output();
    ASSERT_TRUE(code.has_value()) << "the game did not end\n" << output;
    EXPECT_EQ(*code, c.exitCode) << output;
    for (const auto& text : c.said) {
        if (c.once)
            EXPECT_EQ(countOf(output, text), 1u) << text << "\n" << output;
        else
            EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    }
    if (c.check)
        c.check(home);
}

const std::string unreadable = "{\"fullscreen\": 0, " + quiet + "}";

INSTANTIATE_TEST_SUITE_P(
    Cases, GameStart,
    ::testing::Values(
        damagedCase("EmptyConfig", ""), damagedCase("TruncatedConfig", "{\"language\": \"de\", \"uiSc"),
        damagedCase("BinaryConfig", std::string("\x7f" "ELF\x02\x01\x00\xff\xfe", 9)),
        damagedCase("OversizedConfig", "{\"language\": \"" + std::string(1 << 21, 'x') + "\"}"),
        damagedCase("ArrayConfig", "[\"language\", \"de\"]"),
        StartCase{"NoReadPermission",
                  [](const Home& home) {
                      home.makeUserFolder();
                      writeFile(home.config(), unreadable);
                      home.giveToPlayer();
                      // Owned by someone else (as root) and readable by nobody.
                      lchown(home.config().c_str(), 0, 0);
                      chmod(home.config().c_str(), geteuid() == 0 ? 0600 : 0);
                  },
                  true, 0, {"could not read"}, false,
                  [](const Home& home) {
                      chmod(home.config().c_str(), 0644);
                      EXPECT_EQ(readFile(home.config()), unreadable);
                      EXPECT_FALSE(fs::exists(home.user() / "config.json.damaged"));
                  }},
        StartCase{"ReadOnlyUserFolder",
                  [](const Home& home) {
                      home.makeUserFolder();
                      writeFile(home.config(), unreadable);
                      chmod(home.user().c_str(), 0555);
                  },
                  true, 0, {"could not save the settings"}, true,
                  [](const Home& home) {
                      chmod(home.user().c_str(), 0755);
                      EXPECT_EQ(readFile(home.config()), unreadable);
                  }},
        StartCase{"UserFolderIsAFile", [](const Home& home) { writeFile(home.user(), "not a folder"); }, false, 1,
                  {"could not create the user folder", "Durnholt 2"}, false,
                  [](const Home& home) { EXPECT_EQ(readFile(home.user()), "not a folder"); }},
        StartCase{"DataHomeIsAFile",
                  [](const Home& home) {
                      fs::remove_all(home.root.path());
                      writeFile(home.root.path(), "not a folder");
                  },
                  false, 1, {"could not create the user folder", "Not a directory"}, false, nullptr},
        StartCase{"ReadOnlyParent",
                  [](const Home& home) {
                      if (geteuid() != 0)
                          chmod(home.root.path().c_str(), 0555);
                  },
                  true, 1, {"could not create the user folder", "Permission denied"}, false,
                  [](const Home& home) {
                      chmod(home.root.path().c_str(), 0755);
                      EXPECT_FALSE(fs::exists(home.user()));
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The window cases: settings the display cannot hold, and the signals that
// end the game. Each ends with a signal, which must save like closing does.
struct WindowCase {
    const char* name;
    std::string settings;
    int signal;
    int fullscreen = 0;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class GameWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(GameWindow, OpensOnTheDisplayAndASignalEndsItWithTheSettingsSaved) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!GameProcess::canIsolate())
        GTEST_SKIP() << "unshare cannot give the game a network of its own here";
    const auto& c = GetParam();
    Home home;
    home.makeUserFolder();
    // Bare values: the final save writes them quoted, which shows it ran.
    const std::string settings =
        "{" + quiet + " \"fullscreen\": " + std::to_string(c.fullscreen) + ", " + c.settings + "}";
    writeFile(home.config(), settings);

    GameProcess game({home.root.path(), home.output(), true, false});
    const auto window = waitForWindow(Main::windowTitle(), game.id(), std::chrono::seconds(60));
    ASSERT_TRUE(window.has_value()) << "no window titled " << Main::windowTitle() << "\n" << game.output();
    EXPECT_GE(window->x, 0);
    EXPECT_GE(window->y, 0);
    EXPECT_LE(window->x + window->width, window->screenWidth);
    EXPECT_LE(window->y + window->height, window->screenHeight);
    EXPECT_GE(window->width, 640);
    EXPECT_GE(window->height, 480);
    if (c.fullscreen == 1) {
        // Exclusive full screen keeps the desktop's resolution.
        EXPECT_EQ(window->width, window->screenWidth);
        EXPECT_EQ(window->height, window->screenHeight);
    }

    game.signal(c.signal);
    const auto code = game.waitForExit(std::chrono::seconds(120));
    ASSERT_TRUE(code.has_value()) << "the game did not end after the signal\n" << game.output();
    EXPECT_EQ(*code, 0) << game.output();
    const std::string saved = readFile(home.config());
    EXPECT_NE(saved.find("\"fullscreen\": \"" + std::to_string(c.fullscreen) + "\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"analytics_enabled\": \"false\""), std::string::npos) << saved;
    // Set by the running game (its anonymous id), so this run's changes were kept.
    EXPECT_NE(saved.find("\"cid\": \""), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameWindow,
    ::testing::Values(WindowCase{"HugeWidth", "\"screen_width\": 1e20, \"screen_height\": 16385", SIGTERM},
                      WindowCase{"FarOffPosition", "\"screen_x\": 100000, \"screen_y\": 100000", SIGTERM},
                      WindowCase{"NotANumber",
                                 "\"screen_width\": \"NaN\", \"screen_height\": \"nan\", \"uiScale\": \"nan\", "
                                 "\"frameDropTargetChance\": \"inf\"",
                                 SIGTERM},
                      WindowCase{"InterruptedFromTheTerminal", "\"screen_x\": 20, \"screen_y\": 20", SIGINT},
                      // The default mode: a small remembered size must not shrink the screen.
                      WindowCase{"ExclusiveFullScreen", "\"screen_width\": 640, \"screen_height\": 480", SIGTERM, 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
