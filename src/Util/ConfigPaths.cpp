/*
 * Derives every path from two roots, the user data folder and the asset folder. Nothing is cached
 * here: each call asks for its root again and joins the rest on.
 */
#include "Util/Config.h"

#include "Platform/Kit/Assets.h"
#include "Util/OS.h"

namespace Util {

std::filesystem::path Config::userDataPath() { return Util::OS::userDataFolder("Durnholt 2"); }
// The settings file names and the saves, exports and mods folders are spelled again in
// takeOverOldSettings and createUserFolders; change both together, or copied settings will not be
// found here.
std::filesystem::path Config::configPath() { return userDataPath() / "config.json"; }
std::filesystem::path Config::performanceSettingsPath() { return userDataPath() / "performance_settings.nbt"; }
std::filesystem::path Config::savesPath() { return userDataPath() / "saves"; }
std::filesystem::path Config::exportsPath() { return userDataPath() / "exports"; }
std::filesystem::path Config::modsPath() { return userDataPath() / "mods"; }
std::filesystem::path Config::campaignSavePath() { return userDataPath() / "campaign.sav"; }

std::filesystem::path Config::assetsPath() { return Kit::Assets::primaryDirectory(); }
// The UI pages, controls, dictionaries and fonts live in the asset folder's "ui".
std::string Config::guiPath() { return (assetsPath() / "ui").string(); }
std::filesystem::path Config::localisationPath() { return assetsPath() / "ui" / "localisation"; }
std::filesystem::path Config::biomesConfigPath() { return assetsPath() / "config" / "biomes.nbt"; }
std::filesystem::path Config::plantsProcessedPath() { return assetsPath() / "config" / "plants_processed.nbt"; }

} // namespace Util
