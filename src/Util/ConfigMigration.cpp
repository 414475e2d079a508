/*
 * Prepares the user folder: makes its subfolders, copies settings in from older places and moves
 * old saves over. Copies and moves only take names still free at the target, so a repeated run
 * leaves present files as they are. Failures differ in weight: a folder that cannot be made throws
 * UserFolderError, a failed settings copy goes to DH_ASSERT, and a save that cannot be moved stays
 * where it was. The target folders must exist first, since neither copying nor renaming makes
 * parents.
 */
#include "Util/Config.h"

#include "Util/Assert.h"
#include "Util/UserFolderError.h"

#include <fmt/format.h>

#include <iomanip>
#include <iostream>

namespace Util {

namespace {

namespace fs = std::filesystem;

// Copies rather than moves: the old file may lie in a folder the player does
// not own, and keeping it costs nothing.
void copyIfAbsent(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (!fs::is_regular_file(from, error) || fs::exists(to, error) || error)
        return;
    fs::copy_file(from, to, fs::copy_options::skip_existing, error);
    DH_ASSERT(!error, fmt::format("could not copy {}: {}", from.string(), error.message()));
}

void createFolder(const fs::path& folder, const char* message, bool* created = nullptr) {
    std::error_code error;
    if (fs::is_directory(folder, error))
        return;
    if (fs::exists(folder, error))
        throw UserFolderError(message, folder, "a file is in its place");
    // create_directories also returns false without an error when it made nothing, so both results
    // are checked; missing parents are made along the way.
    if (!fs::create_directories(folder, error) || error)
        throw UserFolderError(message, folder, error ? error.message() : "could not be made");
    if (created)
        *created = true;
}

} // namespace

void Config::takeOverOldSettings(const fs::path& programFolder, const fs::path& assetFolder,
                                 const fs::path& userFolder) {
    // An unknown program folder must not turn into the current directory.
    if (!programFolder.empty())
        copyIfAbsent(programFolder / "config.json", userFolder / "config.json");
    copyIfAbsent(assetFolder / "config" / "performance_settings.nbt", userFolder / "performance_settings.nbt");
}

void Config::migrateOldSaves(const fs::path& oldSaves, const fs::path& saves) {
    std::error_code error;
    if (!fs::is_directory(oldSaves, error))
        return;
    for (fs::directory_iterator entry(oldSaves, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path target = saves / entry->path().filename();
        // Kept apart from the loop's own code, which ends the walk: one save that fails to move
        // must not hold back the rest.
        std::error_code moveError;
        // A rename could replace a file already there.
        if (fs::exists(target, moveError))
            continue;
        fs::rename(entry->path(), target, moveError);
        if (!moveError)
            std::cerr << "migrated savefile " << std::quoted(entry->path().string()) << " to "
                      << std::quoted(target.string()) << std::endl;
    }
}

void Config::createUserFolder(const fs::path& userFolder) {
    createFolder(userFolder, "could not create the user folder");
}

// True only when this call made the saves folder.
bool Config::createUserFolders(const fs::path& userFolder) {
    bool savesCreated = false;
    createFolder(userFolder / "saves", "could not create saves folder", &savesCreated);
    createFolder(userFolder / "exports", "could not create exports folder");
    createFolder(userFolder / "mods", "could not create mods folder");
    return savesCreated;
}

} // namespace Util
