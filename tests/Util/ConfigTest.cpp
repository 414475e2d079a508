/*
 * Runs the settings store against a config.json in a temporary user folder. A test usually writes
 * the file by hand, opens a store, looks at the values, load problems and notices, then destroys
 * the store and compares the bytes on disk. Changes reach the file in three ways: through the
 * writer thread, through saveNow() and through the destructor. Tests therefore either poll for the
 * writer or end the store with reset() before they read the file. The performance settings have a
 * file of their own beside it and are tested the same way.
 */
#include "ConfigSupport.h"
#include "Platform/Files/AtomicFile.h"
#include "Support/Reports.h"
#include "Support/TempFolder.h"
#include "Util/Assert.h"
#include "Util/Config.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <cstdlib>
#include <fstream>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ConfigSupport::readFile;
using ConfigSupport::writeFile;

// Compares only the beginning, since a remembered text goes on with the file and line of the
// check. The set belongs to the process, so a text stays found once it has been reported.
bool reported(const std::string& text) {
    for (const auto& report : Util::reportedAssertTexts())
        if (report.rfind(text, 0) == 0)
            return true;
    return false;
}

// A store over a user folder of its own.
class ConfigTest : public ::testing::Test {
protected:
    ConfigTest() : xdg("XDG_DATA_HOME", home.path().string()) {}

    fs::path userFolder() const { return home / "Durnholt 2"; }
    // Has to name the same path that the store works out from XDG_DATA_HOME, or the tests would
    // look at a file nobody writes.
    fs::path configFile() const { return userFolder() / "config.json"; }
    void writeConfig(const std::string& text) { writeFile(configFile(), text); }

    // The constructor loads and the destructor saves, so one store has to be ended with reset()
    // before the next is opened on the same file.
    std::unique_ptr<Util::Config> open() { return std::make_unique<Util::Config>(); }

    // Waits for the writer thread to have written the expected text.
    bool writtenEventually(const std::string& expected) {
        // Gives the writer 500 tries of 10 ms, about five seconds. A file not yet there reads as
        // empty text and simply counts as not written.
        for (int i = 0; i < 500; ++i) {
            if (readFile(configFile()) == expected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Has to stand before xdg, whose initialiser already uses the path. On the way out the order
    // is reversed: the variable is restored first, then the folder goes.
    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
};

TEST_F(ConfigTest, AFreshFolderGivesDefaultsAndFolders) {
    auto config = open();
    // Opening alone creates the folders but no settings file.
    EXPECT_FALSE(fs::exists(configFile()));
    for (const char* folder : {"saves", "exports", "mods"})
        EXPECT_TRUE(fs::is_directory(userFolder() / folder)) << folder;
    EXPECT_FLOAT_EQ(config->uiScale(), 1.0f);
    EXPECT_FLOAT_EQ(config->frameDropTargetChance(), 0.01f);
    EXPECT_TRUE(config->crashReportingEnabled());
    EXPECT_EQ(config->language(), "en");
    EXPECT_EQ(config->chunkSize, glm::ivec2(128, 128));
    EXPECT_FLOAT_EQ(config->performanceSettings.biomeTreeBillboardBoundary.start, 432.0f);
    config.reset();
    // The exit writes even when nothing changed.
    EXPECT_EQ(readFile(configFile()), "{}\n");
}

TEST_F(ConfigTest, WritesTheSettingsFileExactly) {
    auto config = open();
    config->setInt("fullscreen", 1);
    // "en" is also the default, yet it is written: a value that was set is stored even when it
    // equals its default.
    config->setString("language", "en");
    config->setFloat("uiScale", 1.25f);
    // No saveNow() here, so only the writer thread can have produced this text; the comparison
    // after reset() then covers the save at exit.
    EXPECT_TRUE(writtenEventually("{\"fullscreen\": \"1\", \"language\": \"en\", \"uiScale\": \"1.25\"}\n"));
    config.reset();
    EXPECT_EQ(readFile(configFile()), "{\"fullscreen\": \"1\", \"language\": \"en\", \"uiScale\": \"1.25\"}\n");
    // Saves go through a temporary file that is renamed, and none of these may remain.
    EXPECT_TRUE(Files::strayTemporaries(configFile()).empty());
}

// Files of earlier versions closed their last member with a comma: they
// are read as they are and written back as plain JSON.
TEST_F(ConfigTest, AFileWithATrailingCommaIsReadAndWrittenBackAsPlainJson) {
    writeConfig("{\"fullscreen\": \"1\",\"uiScale\": \"1.5\",}\n");
    auto config = open();
    EXPECT_EQ(config->getInt("fullscreen"), 1);
    EXPECT_FLOAT_EQ(config->uiScale(), 1.5f);
    // The comma at the end is no damage, so the player hears nothing about it.
    EXPECT_TRUE(config->takeNotices().empty());
    config.reset();
    EXPECT_EQ(readFile(configFile()), "{\"fullscreen\": \"1\", \"uiScale\": \"1.5\"}\n");
}

TEST_F(ConfigTest, AChangeWrittenByTheWriterIsReadBackByTheNextStore) {
    auto config = open();
    config->setBool("vertical_sync", true);
    config->setString("quickstart_game", "sandbox");
    // vertical_sync was set first but is written second: the members stand in the order of their
    // keys.
    ASSERT_TRUE(writtenEventually("{\"quickstart_game\": \"sandbox\", \"vertical_sync\": \"true\"}\n"));
    EXPECT_TRUE(config->getBool("vertical_sync"));
    config.reset();

    auto again = open();
    EXPECT_TRUE(again->getBool("vertical_sync"));
    EXPECT_EQ(again->getString("quickstart_game"), "sandbox");
}

TEST_F(ConfigTest, ReadsFollowTheFileThenInlineThenRegisteredDefaults) {
    // The numbers and booleans stand here without quotes, unlike in the files the store writes
    // itself; both forms have to be read.
    writeConfig(R"({"fullscreen": 2, "vertical_sync": true, "text": "abc", "answer": "yes"})");
    auto config = open();
    config->setDefault("fullscreen", 1);
    config->setDefault("screen_width", 1024);
    config->setDefault("answer", false);
    EXPECT_EQ(config->getInt("fullscreen"), 2);
    EXPECT_TRUE(config->getBool("vertical_sync"));
    // No default is involved: text that holds no number reads as 0.
    EXPECT_EQ(config->getInt("text"), 0);
    EXPECT_EQ(config->getInt("screen_width"), 1024);
    // The default given in the call wins over the registered 1024, which wins only when the call
    // names none.
    EXPECT_EQ(config->getInt("screen_width", 800), 800);
    // "yes" is not accepted as a boolean, so the registered default counts, and in the next line
    // the one from the call.
    EXPECT_FALSE(config->getBool("answer"));
    EXPECT_TRUE(config->getBool("answer", true));
    EXPECT_FLOAT_EQ(config->getFloat("missing", 0.5f), 0.5f);
    config.reset();
    // Bare values come back quoted.
    EXPECT_EQ(readFile(configFile()),
              "{\"answer\": \"yes\", \"fullscreen\": \"2\", \"text\": \"abc\", \"vertical_sync\": \"true\"}\n");
}

TEST_F(ConfigTest, AMissingOrMistypedDefaultIsReportedAndGivesZero) {
    auto config = open();
    // With neither a stored value nor any default the read still returns, with false, and leaves a
    // report instead of throwing.
    EXPECT_FALSE(config->getBool("nothing_registered"));
    EXPECT_TRUE(reported("No default value present"));
    // The default is registered as text, so it fits neither of the two number reads below; each
    // reports its own type and gives zero.
    config->setDefault("typed", std::string("text"));
    EXPECT_EQ(config->getInt("typed"), 0);
    EXPECT_TRUE(reported("Could not cast default value to int"));
    EXPECT_FLOAT_EQ(config->getFloat("typed"), 0.0f);
    EXPECT_TRUE(reported("Could not cast default value to float"));
}

TEST_F(ConfigTest, AnObjectWhereTextBelongsFallsBackAndIsNotWrittenBack) {
    const std::string text = R"({"language": {"nested": "x"}, "list": [1, 2], "kept": "1"})";
    writeConfig(text);
    auto config = open();
    EXPECT_EQ(config->language(), "en");
    EXPECT_FALSE(config->getString("list").has_value());
    // An unusable value is treated like a missing one, so the default from the call applies.
    EXPECT_EQ(config->getInt("language", 3), 3);
    // The player is told which settings were reset and where the file as it
    // was is kept, before the next save leaves them out.
    EXPECT_EQ(readFile(userFolder() / "config.json.damaged"), text);
    // Both keys are named in a single notice. Taking the notices empties the list, which the
    // second call below checks.
    const auto notices = config->takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("language, list"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find((userFolder() / "config.json.damaged").string()), std::string::npos) << notices[0];
    EXPECT_TRUE(config->takeNotices().empty()) << "a notice is handed out once";
    config.reset();
    // Only the usable setting is left; the other two survive in the damaged copy alone.
    EXPECT_EQ(readFile(configFile()), "{\"kept\": \"1\"}\n");
}

TEST_F(ConfigTest, AFileOfUsableSettingsGivesNoNotice) {
    writeConfig(R"({"language": "en", "fullscreen": "0"})");
    auto config = open();
    EXPECT_TRUE(config->takeNotices().empty());
    EXPECT_FALSE(fs::exists(userFolder() / "config.json.damaged"));
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
struct DamagedCase {
    const char* name;
    std::string text;
};

class DamagedConfig : public ConfigTest, public ::testing::WithParamInterface<DamagedCase> {};

// The player's choices are in the damaged file: it is kept beside the new one
// and the reason is said, then the defaults run and a fresh file is written.
TEST_P(DamagedConfig, IsKeptAsDamagedSaidAndReplaced) {
    const std::string& text = GetParam().text;
    writeConfig(text);
    // A copy from an earlier accident is already there; the new one has to replace it.
    writeFile(userFolder() / "config.json.damaged", "an older damaged copy");
    // The error is printed while the constructor loads the file, so the capture has to surround
    // open().
    testing::internal::CaptureStderr();
    auto config = open();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(reported("error loading config.json"));
    EXPECT_NE(said.find("error loading config.json"), std::string::npos) << said;
    ASSERT_EQ(config->loadProblems().size(), 1u);
    EXPECT_NE(config->loadProblems()[0].find("config.json.damaged"), std::string::npos);
    EXPECT_EQ(readFile(userFolder() / "config.json.damaged"), text);
    const auto notices = config->takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("default settings"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("kept as " + (userFolder() / "config.json.damaged").string()), std::string::npos)
        << notices[0];
    // The store has to be fully usable after the damage, registered defaults included.
    config->setDefault("fullscreen", 1);
    EXPECT_EQ(config->getInt("fullscreen"), 1);
    config.reset();
    EXPECT_EQ(readFile(configFile()), "{}\n");
    // Checked again after the exit save, which writes a fresh config.json and must leave the copy
    // alone.
    EXPECT_EQ(readFile(userFolder() / "config.json.damaged"), text);
}

// Refused for the number of its tokens, not for its size: 3000 members of at most 13 characters
// stay below 40 KB, far less than the oversized case. The comma at the end is harmless by itself,
// as a test above shows.
std::string manyTokens() {
    std::string text = "{";
    for (int i = 0; i < 3000; ++i)
        text += "\"k" + std::to_string(i) + "\": \"1\",";
    return text + "}";
}

// The binary text gives its length of 6 explicitly because it starts with a zero byte, where a
// plain literal would end. The oversized text is a little over 1 MiB but well formed, and the
// array is valid JSON that merely is not an object.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedConfig,
    ::testing::Values(DamagedCase{"Empty", ""}, DamagedCase{"Truncated", "{\"fullscreen\": \"0\""},
                      DamagedCase{"Binary", std::string("\x00\xff\x13{\x80\"", 6)},
                      DamagedCase{"Oversized", "{\"language\": \"" + std::string((1 << 20) + 10, 'x') + "\"}"},
                      DamagedCase{"TooManyTokens", manyTokens()},
                      DamagedCase{"TopLevelArray", "[\"fullscreen\", \"0\"]"}),
    [](const auto& info) { return std::string(info.param.name); });

// A config.json that is there but cannot be read is not the player's wish for
// defaults: run with them, say so, and never write over the file.
TEST_F(ConfigTest, AConfigThatCannotBeReadIsNeverWrittenOver) {
    // A folder in place of the file exists but cannot be read as one. Since something lies inside
    // it, a rename cannot replace it either.
    fs::create_directories(configFile() / "inside");
    testing::internal::CaptureStderr();
    auto config = open();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not read"), std::string::npos) << said;
    EXPECT_EQ(config->loadProblems().size(), 1u);
    const auto notices = config->takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("not saved"), std::string::npos) << notices[0];
    // The change, the direct save and the destructor would each lead to a write; none of them may
    // touch the path.
    config->setInt("fullscreen", 0);
    config->saveNow();
    config.reset();
    EXPECT_TRUE(fs::is_directory(configFile() / "inside"));
    EXPECT_FALSE(fs::exists(userFolder() / "config.json.damaged"));
    EXPECT_TRUE(Files::strayTemporaries(configFile()).empty());
}

TEST_F(ConfigTest, AFailingSaveIsSaidOnceUntilASaveWorksAgain) {
    auto config = open();
    // Proves that saving works at first, and puts the file there that the next step removes.
    config->saveNow();
    // A folder where the file belongs: every save fails at the rename.
    fs::remove(configFile());
    fs::create_directories(configFile() / "inside");
    testing::internal::CaptureStderr();
    config->setInt("a", 1);
    config->saveNow();
    config->setInt("a", 2);
    config->saveNow();
    std::string said = testing::internal::GetCapturedStderr();
    // Two direct saves failed, and the writer thread may have failed as well, but the message
    // comes once.
    EXPECT_EQ(countOf(said, "could not save the settings"), 1u) << said;

    fs::remove_all(configFile());
    // Nothing has changed since the failed saves, yet the last value has to reach the file now: a
    // failed save does not count as done.
    config->saveNow();
    EXPECT_EQ(readFile(configFile()), "{\"a\": \"2\"}\n");
    // Once the writer has ended, no failed save has left a file behind.
    config.reset();
    EXPECT_TRUE(Files::strayTemporaries(configFile()).empty());
}

// The settings file is whole (the rename never happened); the leftover of a
// save that did not finish is said once and removed, not found at every start.
TEST_F(ConfigTest, AStrayTemporaryFileIsSaidAndRemoved) {
    for (const char* stray : {".config.json.tmp-x7Yz01", ".config.json.tmp-000000"}) {
        SCOPED_TRACE(stray);
        writeConfig(R"({"language": "en"})");
        writeFile(userFolder() / stray, "{\"half");
        testing::internal::CaptureStderr();
        auto config = open();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(stray), std::string::npos) << said;
        // A leftover is listed as a load problem although the settings themselves were read
        // without trouble.
        EXPECT_EQ(config->loadProblems().size(), 1u);
        EXPECT_FALSE(fs::exists(userFolder() / stray));
        EXPECT_EQ(config->language(), "en");
        config.reset();
        // The second start finds the folder tidy, so it has nothing to say.
        auto again = open();
        EXPECT_TRUE(again->loadProblems().empty());
    }
}

// The player's own files beside the settings stay, however much their names
// look like a temporary's; ours all go, said in one line.
TEST_F(ConfigTest, OnlyOurOwnTemporariesAreRemovedAtStart) {
    // Only a leading dot, the name config.json, ".tmp-" and exactly six characters make a file
    // ours. The rows that stay each miss one part: five characters, something after the six,
    // another file's name, or no leading dot.
    const struct {
        const char* name;
        bool removed;
    } files[] = {
        {".config.json.tmp-x7Yz01", true},
        {".config.json.tmp-AAAAAA", true},
        {"config.json.backup", false},
        {"config.json.x7Yz01", false},
        {"config.json.tmp", false},
        {"config.json.old", false},
        {".config.json.tmp-x7Yz0", false},
        {".config.json.tmp-x7Yz01.json", false},
        {".other.json.tmp-x7Yz01", false},
    };
    writeConfig(R"({"language": "en"})");
    for (const auto& file : files)
        writeFile(userFolder() / file.name, "{\"half");
    fs::create_directories(userFolder() / "config.json.before");
    writeFile(userFolder() / "config.json.before" / "inside.json", "{}");
    // The name fits the pattern, with six letters after the hyphen, but a folder is not a
    // temporary file and has to stay.
    fs::create_directories(userFolder() / ".config.json.tmp-Folder");
    testing::internal::CaptureStderr();
    auto config = open();
    const std::string said = testing::internal::GetCapturedStderr();
    for (const auto& file : files)
        EXPECT_EQ(fs::exists(userFolder() / file.name), !file.removed) << file.name;
    EXPECT_TRUE(fs::exists(userFolder() / "config.json.before" / "inside.json"));
    EXPECT_TRUE(fs::is_directory(userFolder() / ".config.json.tmp-Folder"));
    EXPECT_EQ(config->loadProblems().size(), 1u);
    // One line break in the whole output means that both removed files were named in the same
    // line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(".config.json.tmp-x7Yz01"), std::string::npos) << said;
    EXPECT_NE(said.find(".config.json.tmp-AAAAAA"), std::string::npos) << said;
    EXPECT_EQ(said.find("backup"), std::string::npos) << said;
}

TEST_F(ConfigTest, NumbersThatAreNotFiniteReadAsTheirDefault) {
    // 1e39 is a proper number but lies above the largest float, about 3.4e38, so it turns into
    // infinity and is treated like the others.
    writeConfig(R"({"a": "nan", "b": "NaN", "c": "inf", "d": "-infinity", "e": "1e39", "f": 0.25})");
    auto config = open();
    // c is read without a default in the call, which shows that the registered one serves here
    // too.
    config->setDefault("c", 3.0f);
    for (const char* key : {"a", "b", "d", "e"})
        EXPECT_FLOAT_EQ(config->getFloat(key, 0.5f), 0.5f) << key;
    EXPECT_FLOAT_EQ(config->getFloat("c"), 3.0f);
    EXPECT_FLOAT_EQ(config->getFloat("f", 0.5f), 0.25f);
    // Whole numbers too; text that is no number at all stays zero.
    config.reset();
    // The blank before -inf is deliberate: it must not hide the infinity from the check.
    writeConfig(R"({"w": "NaN", "h": " -inf", "x": "Infinity", "y": "abc", "z": "12abc"})");
    auto again = open();
    again->setDefault("w", 1024);
    EXPECT_EQ(again->getInt("w"), 1024);
    for (const char* key : {"h", "x"})
        EXPECT_EQ(again->getInt(key, 7), 7) << key;
    // Text without a number gives 0 and not the 7 from the call, while "12abc" gives the digits it
    // starts with.
    EXPECT_EQ(again->getInt("y", 7), 0);
    EXPECT_EQ(again->getInt("z", 7), 12);
}

// The writer thread and a direct save (the quit watchdog's) both write
// config.json; whatever they interleave with, a reader finds a whole file.
TEST_F(ConfigTest, SavesFromTwoThreadsNeverTearTheFile) {
    auto config = open();
    // Counted from both threads and checked only after they have been joined; a failed expectation
    // is left to the main thread.
    std::atomic<int> broken{0};
    auto saver = [&](const std::string& key) {
        for (int i = 0; i < 150; ++i) {
            // The length moves between 0 and 1950 characters and the letter changes with it, so a
            // file mixed from two saves would hardly parse as a whole object.
            config->setString(key, std::string(size_t(i % 40) * 50, char('a' + i % 26)));
            config->saveNow();
            // Each thread reads after its own save, so the file exists by then; whichever save it
            // comes from, it has to be complete.
            const auto parsed = Util::Json::Object::parse(readFile(configFile()));
            if (!parsed.isValid() || parsed.getKind() != Util::Json::Object::ObjectKind)
                ++broken;
        }
    };
    std::thread first(saver, "first"), second(saver, "second");
    first.join();
    second.join();
    EXPECT_EQ(broken.load(), 0);
    config.reset();
    EXPECT_TRUE(Files::strayTemporaries(configFile()).empty());
}

TEST_F(ConfigTest, TextsWithBackslashesQuotesAndLineBreaksSurvive) {
    const std::string folder = "C:\\Users\\x \"quoted\"\nnext";
    auto config = open();
    config->setString("image_save_folder", folder);
    config->setString("other", "plain");
    config.reset();
    // In the file the line break is a backslash and an n, and quotes and backslashes carry a
    // backslash before them.
    EXPECT_NE(readFile(configFile()).find(R"("C:\\Users\\x \"quoted\"\nnext")"), std::string::npos);
    auto again = open();
    EXPECT_EQ(again->getString("image_save_folder"), folder);
    EXPECT_EQ(again->getString("other"), "plain");
}

TEST_F(ConfigTest, KeySettersEmitTheTypeSignalFirst) {
    auto config = open();
    Util::Listener listener;
    std::vector<std::string> calls;
    config->floatChanged.connect(listener, [&](const float& v) { calls.push_back("float " + std::to_string(v)); });
    config->uiScaleChanged.connect(listener, [&](const float& v) { calls.push_back("uiScale " + std::to_string(v)); });
    config->languageChanged.connect(listener, [&](const std::string& v) { calls.push_back("language " + v); });
    // A slot may read the store it listens to.
    config->stringChanged.connect(listener, [&](const std::string&) { calls.push_back("read " + config->language()); });
    config->setUiScale(1.5f);
    config->setLanguage("de");
    // The general signal for the type comes before the one for the setting. "read de" shows that
    // the new language is already stored when the signal goes out, and that reading inside a slot
    // does not block. to_string() gives six decimals.
    EXPECT_EQ(calls, (std::vector<std::string>{"float 1.500000", "uiScale 1.500000", "read de", "language de"}));
    EXPECT_FLOAT_EQ(config->uiScale(), 1.5f);
}

TEST_F(ConfigTest, ManyThreadsReadAndWriteSafely) {
    auto config = open();
    config->setDefault("counter", 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                config->setInt("counter" + std::to_string(t), i);
                config->getInt("counter");
                config->analyticsEnabled();
            }
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(config->getInt("counter" + std::to_string(t)), 199);
    // The save at exit has to carry the values that the threads left behind.
    config.reset();
    auto again = open();
    EXPECT_EQ(again->getInt("counter3"), 199);
}

TEST_F(ConfigTest, PerformanceSettingsAreReadAtStartAndReplacedWithASignal) {
    Util::PerformanceSettings stored;
    stored.singleConfig = 1.0f;
    stored.globalTreeDensity = 0.5f;
    // No store has been opened yet, so the folder does not exist and has to be made before writing
    // into it.
    fs::create_directories(userFolder());
    stored.write(userFolder() / "performance_settings.nbt");

    auto config = open();
    EXPECT_FLOAT_EQ(config->performanceSettings.globalTreeDensity, 0.5f);
    // The test stored only singleConfig = 1, and the grass distance follows from it: 128 here, and
    // 16 for the 0 set below.
    EXPECT_FLOAT_EQ(config->performanceSettings.grassBoundary.centre, 128.0f);

    Util::Listener listener;
    int announced = 0;
    config->performanceSettingsChanged.connect(listener, [&](const Util::PerformanceSettings& s) {
        ++announced;
        EXPECT_FLOAT_EQ(s.grassBoundary.centre, 16.0f);
    });
    Util::PerformanceSettings lowest;
    lowest.singleConfig = 0.0f;
    config->setPerformanceSettings(lowest, true);
    // One change gives one signal, and the slot has run by the time the setter returns.
    EXPECT_EQ(announced, 1);
    // Read back while the store is still open, so the setter itself has written the file and not
    // the destructor.
    EXPECT_FLOAT_EQ(Util::PerformanceSettings::read(userFolder() / "performance_settings.nbt").singleConfig, 0.0f);
}

TEST_F(ConfigTest, ADamagedPerformanceSettingsFileLeavesTheDefaults) {
    const char damaged[] = "\x0A\x00\x04root\x09\x00\x01x\x03\x7F\xFF\xFF\xFF";
    // The length is given because the bytes contain zeros; the minus one drops the zero that ends
    // the literal.
    writeFile(userFolder() / "performance_settings.nbt", std::string(damaged, sizeof(damaged) - 1));
    auto config = open();
    EXPECT_FLOAT_EQ(config->performanceSettings.biomeTreeBillboardBoundary.centre, 384.0f);
}

// The process's own store, made before the first failed check, saves once
// more as the process ends; with its folder gone that save fails and is
// reported from the store's destructor, after the reporting's statics made
// later would already be gone. The process must still end cleanly (under
// AddressSanitizer, without a use of freed memory).
void failASaveWhileTheProcessEnds() {
    // The process number keeps runs that happen at the same time out of each other's folder.
    const auto home = fs::temp_directory_path() / ("durnholt-exit-" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    // The order of this line and the next is the point of the test: statics are destroyed in
    // reverse order of their making, so the store made first goes last.
    Util::Config& config = Util::Config::instance();
    DH_ASSERT(false, "a check that failed while the game ran");
    // A plain file where the user folder was: nothing can make it again.
    std::error_code ignored;
    // The error is taken as a value, so a failed removal does not throw.
    fs::remove_all(home, ignored);
    std::ofstream(home) << "not a folder";
    // Leaves a change for the last save, which can no longer succeed.
    config.setInt("fullscreen", 1);
    // exit() runs the destructors of statics, and with them the store's last save; _exit() would
    // skip them.
    std::exit(0);
}

TEST(ConfigAtExit, AFailedLastSaveEndsTheProcessCleanly) {
    // In this style GoogleTest starts the test program anew for the child, so no store or report
    // from earlier tests in this process exists there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text is searched for in the child's error output, so both the message and the exit code
    // 0 are required.
    EXPECT_EXIT(failASaveWhileTheProcessEnds(), ::testing::ExitedWithCode(0), "could not save the settings");
}

} // namespace

namespace {

// Each number a hand edit may leave in config.json, read back in its row's
// range (or as its default when it is no number), said on the main menu's
// notice, and written back so that the next start is quiet.
TEST_F(ConfigTest, NumbersOutsideTheirRowsRangeAreBroughtInAndSaid) {
    // expected is a float for whole numbers as well, so that one comparison serves every row; said
    // is only a part of the notice.
    struct Case {
        const char* key;
        const char* stored;
        float expected;
        const char* said;
    };
    // A number outside its range goes to the nearer end, while NaN and the infinities go to the
    // default, since they say nothing about what was wanted. The notice shows six significant
    // digits, so 99999999 appears as 1e+08.
    const std::vector<Case> cases = {
        {"uiScale", "100", 2.0f, "interface size from 100 to 2"},
        {"uiScale", "1e30", 2.0f, "interface size from 1e+30 to 2"},
        {"uiScale", "0.01", 0.5f, "interface size from 0.01 to 0.5"},
        {"uiScale", "nan", 1.0f, "interface size from not a number to its default"},
        {"uiScale", "-inf", 1.0f, "interface size from minus infinity to its default"},
        {"frameDropTargetChance", "5", 0.1f, "frame drop target from 5 to 0.1"},
        {"fullscreen", "7", 2.0f, "window mode from 7 to 2"},
        {"screen_width", "3", 640.0f, "window width from 3 to 640"},
        {"screen_height", "99999999", 16384.0f, "window height from 1e+08 to 16384"},
        {"screen_x", "-1e9", -16384.0f, "window position from -1e+09 to -16384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        writeConfig(std::string("{\"") + c.key + "\": \"" + c.stored + "\"}");
        auto config = open();
        // The 7 has to become 2, the end of its range; getting this 1 would mean that the value
        // had been thrown away.
        config->setDefault("fullscreen", 1);
        // Each setting is read by the accessor for its type, because the range has to hold for the
        // typed reads and not just for the notice.
        const float read = std::string(c.key) == "uiScale" ? config->uiScale()
                           : std::string(c.key) == "frameDropTargetChance" ? config->getFloat(c.key)
                                                                            : float(config->getInt(c.key, 0));
        EXPECT_FLOAT_EQ(read, c.expected);
        const auto notices = config->takeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(c.said), std::string::npos) << notices[0];
        config.reset();
        // The save at exit has written the corrected number, so the next store finds it within its
        // range.
        EXPECT_TRUE(open()->takeNotices().empty()) << readFile(configFile());
    }
}

TEST_F(ConfigTest, PerformanceNumbersOutsideTheirRowsAreBroughtInAndSaid) {
    // store puts one bad value into otherwise default settings. kept tests for the corrected value
    // and is used twice, on the running store and on the file. A NaN left in place fails it, since
    // NaN equals nothing.
    struct Case {
        const char* name;
        std::function<void(Util::PerformanceSettings&)> store;
        std::function<bool(const Util::PerformanceSettings&)> kept;
        const char* said;
    };
    const float nan = std::nanf("");
    // Tree density shows both outcomes: NaN goes to the default 1, while 0.1 goes to 0.5, the
    // lower end of its row. The 9 views become 3.
    const std::vector<Case> cases = {
        {"tree density NaN", [&](auto& s) { s.globalTreeDensity = nan; },
         [](const auto& s) { return s.globalTreeDensity == 1.0f; }, "tree density from not a number to its default"},
        {"tree density 0.1", [](auto& s) { s.globalTreeDensity = 0.1f; },
         [](const auto& s) { return s.globalTreeDensity == 0.5f; }, "tree density from 0.1 to 0.5"},
        {"view distance infinite", [](auto& s) { s.singleConfig = INFINITY; },
         [](const auto& s) { return s.singleConfig == 0.5f; }, "view distance from infinity to its default"},
        {"nine tree card views", [](auto& s) { s.billboardNumberOfViews = 9; },
         [](const auto& s) { return s.billboardNumberOfViews == 3; }, "tree card views from 9 to 3"},
        {"a grass distance far past its row", [](auto& s) {
             s.advancedConfig = true;
             s.grassBoundary.centre = 1e9f;
         },
         [](const auto& s) { return s.grassBoundary.centre == 128.0f; }, "grass distance from 1e+09 to 128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Util::PerformanceSettings stored;
        c.store(stored);
        fs::create_directories(userFolder());
        stored.write(userFolder() / "performance_settings.nbt");
        auto config = open();
        EXPECT_TRUE(c.kept(config->performanceSettings));
        const auto notices = config->takeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(c.said), std::string::npos) << notices[0];
        // The store is still open here, so the corrected file was written while loading and does
        // not wait for the exit.
        EXPECT_TRUE(c.kept(Util::PerformanceSettings::read(userFolder() / "performance_settings.nbt")));
        config.reset();
        // A second start reads the corrected file and has nothing left to announce.
        EXPECT_TRUE(open()->takeNotices().empty());
    }
}

} // namespace
