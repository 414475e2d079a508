/*
 * Checks where the player's files live and how files from older places are brought there. Each
 * test builds its folders inside temporary ones and passes them in or points environment variables
 * at them, so the real user folders are not involved. Settings are copied and saves are moved, and
 * in both cases a file the player already has wins.
 */
#include "ConfigSupport.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/Exception.h"
#include "Util/OS.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using ConfigSupport::readFile;
using ConfigSupport::ScopedEnv;
using ConfigSupport::writeFile;

TEST(UserFolders, LieUnderTheXdgDataHome) {
    TempFolder home;
    ScopedEnv xdg("XDG_DATA_HOME", home.path().string());
    EXPECT_EQ(Util::Config::userDataPath(), home / "Durnholt 2");
    // Nothing in the test makes this folder, so asking for the path must have created it.
    EXPECT_TRUE(fs::is_directory(home / "Durnholt 2"));
    EXPECT_EQ(Util::Config::configPath(), home / "Durnholt 2" / "config.json");
    EXPECT_EQ(Util::Config::performanceSettingsPath(), home / "Durnholt 2" / "performance_settings.nbt");
    EXPECT_EQ(Util::Config::campaignSavePath(), home / "Durnholt 2" / "campaign.sav");
    EXPECT_EQ(Util::Config::localisationPath(), Util::Config::assetsPath() / "ui" / "localisation");
}

TEST(UserFolders, FallBackToTheHomeFolderWhenXdgIsUnsetOrRelative) {
    TempFolder home;
    ScopedEnv homeVariable("HOME", home.path().string());
    // The XDG rules have programs ignore a relative path, so it must act like an unset variable.
    for (const std::optional<std::string>& xdg : {std::optional<std::string>(), std::optional<std::string>("relative")}) {
        ScopedEnv xdgVariable("XDG_DATA_HOME", xdg);
        EXPECT_EQ(Util::OS::userDataFolder("Durnholt 2"), home / ".local" / "share" / "Durnholt 2");
    }
}

TEST(UserFolders, CreatesSavesExportsAndModsOnce) {
    TempFolder user;
    EXPECT_TRUE(Util::Config::createUserFolders(user.path()));
    for (const char* name : {"saves", "exports", "mods"})
        EXPECT_TRUE(fs::is_directory(user / name)) << name;
    // The result was true when the folders were made; with all three in place it is false.
    EXPECT_FALSE(Util::Config::createUserFolders(user.path()));
}

TEST(UserFolders, AFolderThatCannotBeMadeIsAnError) {
    TempFolder user;
    writeFile(user / "saves", "a file where the folder should be");
    // EXPECT_THROW checks only the type, so the inner handler checks the text and throws the
    // exception on for the outer check.
    EXPECT_THROW(
        {
            try {
                // A plain file stands where a parent folder is needed, so not even the first
                // folder can be made.
                Util::Config::createUserFolders(user / "saves" / "below");
            } catch (const Exception& error) {
                EXPECT_STREQ(error.what(), "could not create saves folder");
                throw;
            }
        },
        Exception);
}

TEST(OldSettings, AreCopiedFromTheProgramAndAssetFoldersButNeverOverTheUsersOwn) {
    TempFolder program, assets, user;
    // The trailing comma is not valid JSON. It must arrive unchanged, which shows that the text is
    // copied as it is.
    writeFile(program / "config.json", "{\"old\": \"1\",}\n");
    writeFile(assets / "config" / "performance_settings.nbt", "asset copy");

    // The two files come from different places: config.json from the program folder, the
    // performance settings from the config folder under the assets.
    Util::Config::takeOverOldSettings(program.path(), assets.path(), user.path());
    EXPECT_EQ(readFile(user / "config.json"), "{\"old\": \"1\",}\n");
    EXPECT_EQ(readFile(user / "performance_settings.nbt"), "asset copy");
    // Copied, not moved: the asset folder is read-only and the program folder
    // is not the player's.
    EXPECT_TRUE(fs::exists(program / "config.json"));
    EXPECT_TRUE(fs::exists(assets / "config" / "performance_settings.nbt"));

    // The old files still exist, so a second run would replace these if it did not check for the
    // user's own first.
    writeFile(user / "config.json", "mine");
    writeFile(user / "performance_settings.nbt", "mine too");
    Util::Config::takeOverOldSettings(program.path(), assets.path(), user.path());
    EXPECT_EQ(readFile(user / "config.json"), "mine");
    EXPECT_EQ(readFile(user / "performance_settings.nbt"), "mine too");
}

TEST(OldSettings, AFailedCopyIsNotFatal) {
    TempFolder assets, user;
    writeFile(assets / "config" / "performance_settings.nbt", "asset copy");
    // The target's parent folder does not exist, so the copy has nowhere to go. The empty user
    // folder serves as a program folder without a config.json.
    EXPECT_NO_THROW(Util::Config::takeOverOldSettings(user.path(), assets.path(), user / "missing" / "folder"));
}

TEST(OldSaves, AreMovedOneLineEachAndClashesStay) {
    TempFolder old, user;
    writeFile(old / "a.sav", "a");
    writeFile(old / "b.sav", "b");
    // The same name on both sides: the newer file must survive, and the old one must stay where it
    // is and not be lost.
    writeFile(user / "saves" / "b.sav", "newer b");

    testing::internal::CaptureStderr();
    Util::Config::migrateOldSaves(old.path(), user / "saves");
    const std::string output = testing::internal::GetCapturedStderr();

    EXPECT_EQ(readFile(user / "saves" / "a.sav"), "a");
    EXPECT_FALSE(fs::exists(old / "a.sav"));
    EXPECT_EQ(readFile(user / "saves" / "b.sav"), "newer b");
    EXPECT_TRUE(fs::exists(old / "b.sav"));
    // The whole output is compared, so the save that stays behind must not print a line.
    EXPECT_EQ(output, "migrated savefile \"" + (old / "a.sav").string() + "\" to \"" +
                          (user / "saves" / "a.sav").string() + "\"\n");
}

TEST(OldSaves, AMissingOldFolderDoesNothing) {
    TempFolder user;
    EXPECT_NO_THROW(Util::Config::migrateOldSaves(user / "nothing", user / "saves"));
}

} // namespace
