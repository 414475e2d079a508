#pragma once

#include <filesystem>
#include <string>

namespace Util {

class Config {
public:
    // Where the player's files and the game's read-only data lie. Recomputed on
    // every call, so a changed environment is followed.
    static std::filesystem::path userDataPath();
    static std::filesystem::path configPath();
    static std::filesystem::path performanceSettingsPath();
    static std::filesystem::path savesPath();
    static std::filesystem::path exportsPath();
    static std::filesystem::path modsPath();
    static std::filesystem::path campaignSavePath();
    static std::filesystem::path assetsPath();
    static std::string guiPath();
    static std::filesystem::path localisationPath();
    static std::filesystem::path biomesConfigPath();
    static std::filesystem::path plantsProcessedPath();

    // Older versions kept config.json beside the program and the performance
    // settings in the asset folder. Both are copied into the user folder, never
    // over a file already there; a copy that fails leaves the defaults.
    static void takeOverOldSettings(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& assetFolder,
                                    const std::filesystem::path& userFolder);
    // Moves the saves that older versions kept beside the asset folder into
    // the new saves folder; a save that cannot be moved stays where it is.
    static void migrateOldSaves(const std::filesystem::path& oldSaves, const std::filesystem::path& saves);
    // Makes saves, exports and mods under the user folder; true when the saves
    // folder was made just now.
    static bool createUserFolders(const std::filesystem::path& userFolder);
};

} // namespace Util
