/*
 * Turns save files into list rows, details and a running game, driven by two signals of the
 * GUIData it is given: a changed selection replaces the details, a confirmed load builds the world
 * and asks the controller to switch. Standard exceptions met on the way become text on the page:
 * makeEntry returns an error entry, load writes on the selected one. The constructor lists
 * nothing, so refresh has to be called to fill the page.
 */
#include "Games/Components/Serialisation/Load/LoadManager.h"

#include "Games/Components/GameData.h"
#include "Games/Controller.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Simulation/Worlds/Generators/MachineLimits.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/Serialisation/Generator.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/Serialisation/Thumbnail.h"
#include "Util/Assert.h"
#include "Util/Exception.h"
#include "Util/FailureReason.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace Games::Components::Serialisation::Load {

namespace Saves = Simulation::Worlds::Serialisation;

LoadManager::LoadManager(Util::ObjectRegistry& registry, GUIData& data, std::filesystem::path folder)
    : data(data), registry(registry), controller(registry.get<Games::Controller>()), folder(std::move(folder)) {
    data.selectionChanged.connect(*this, [this](const std::filesystem::path& path) { select(path); });
    data.loadRequested.connect(*this, [this](const std::filesystem::path& path) { load(path); });
}

void LoadManager::refresh() { data.setSavefiles(listSaves()); }

Xaml::Ptr<GUIData::Collection> LoadManager::listSaves() {
    auto entries = Xaml::MakePtr<GUIData::Collection>();
    try {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // The inner try keeps one file's failure, such as a write time that cannot be read,
            // from ending the loop. The outer one takes errors of the folder itself; rows gathered
            // before it are still returned.
            try {
                const std::filesystem::path& path = entry.path();
                // Exactly ".dhs": backups and other cases are the player's own files.
                if (path.extension() != ".dhs")
                    continue;
                const auto written = std::filesystem::last_write_time(path);
                // Size and picture stay blank and the row is not valid, because the file has not
                // been opened. makeEntry supplies them once the row is selected.
                entries->Add(Xaml::MakePtr<SavefileGUIData>(titleOf(path), formatTimestamp(written), "", "", nullptr,
                                                            path, false));
            } catch (const std::exception& error) {
                DH_ASSERT(false, fmt::format("error formatting save file: {}", error.what()));
            }
        }
    } catch (const std::filesystem::filesystem_error& error) {
        DH_ASSERT(false, fmt::format("error fetching save file list: {}", error.what()));
    }
    return entries;
}

void LoadManager::select(const std::filesystem::path& path) { data.setSelectedSave(makeEntry(path)); }

Xaml::Ptr<SavefileGUIData> LoadManager::makeEntry(const std::filesystem::path& path) {
    try {
        // The header is enough for the dimensions and the thumbnail, so selecting a large save
        // does not read its whole world.
        const Saves::SaveFile file = Saves::load(path, Saves::ReadMode::HeaderOnly);
        std::error_code failed;
        const auto written = std::filesystem::last_write_time(path, failed);
        if (failed)
            throw FileNotLoadable(path, "Could not read file last write time");
        Xaml::Ptr<Xaml::ImageSource> image = Saves::makeThumbnail(file.extra);
        if (!image)
            image = SavefileGUIData::noImage();
        return Xaml::MakePtr<SavefileGUIData>(titleOf(path), formatTimestamp(written), formatSize(file.world.dimensions),
                                              "", image, path, true);
    } catch (const std::exception& error) {
        // The error entry has no path and is not valid, so the load command does nothing while it
        // is shown.
        return SavefileGUIData::makeError(
            fmt::format("Loading savefile {} failed: {}", path.string(), Util::reasonOf(error)));
    }
}

void LoadManager::load(const std::filesystem::path& path) {
    try {
        // Unlike the selection, this reads the whole file and passes this machine's limits along,
        // so a world beyond them can be refused with its own message.
        Saves::SaveFile file =
            Saves::load(path, Saves::ReadMode::Full, Simulation::Worlds::Generators::MachineLimits::ofThisMachine());
        // Taken out first, because the world record is moved into the generator on the next line.
        // The extra part is not moved there and still holds the camera views.
        const bool paused = file.world.paused;
        auto world = Saves::Generator(std::move(file.world)).createWorld();
        auto game = std::make_shared<GameData>();
        game->world = std::move(world);
        game->paused = paused;
        game->cameraViewPoints = std::move(file.extra.cameraViewPoints);
        controller.request(Games::Controller::requestSwitch, {std::move(game), "default", Util::Time()});
    } catch (const Simulation::Worlds::Generators::WorldTooLargeException& error) {
        data.setErrorMessage(error.what());
    } catch (const Simulation::Worlds::Generators::WorldOutOfMemoryException&) {
        data.setErrorMessage(Graphics::GUI::DHNoesis::Localisation::instance().translate("map_out_of_memory"));
    } catch (const std::exception& error) {
        // Whatever is wrong with the file (its compression, its world data,
        // its structure), the player stays on the page and can pick another.
        // The page names the file and what is wrong with it, so the player
        // knows which save is damaged and how.
        Util::reportError(fmt::format("loading {} failed: {}", path.string(), Util::reasonOf(error)));
        data.setErrorMessage(fmt::format(
            "{} ({}: {})", Graphics::GUI::DHNoesis::Localisation::instance().translate("load_error_invalid_file"),
            path.filename().string(), Util::reasonOf(error)));
    }
}

// The file name without its extension, "Delta.dhs" giving "Delta". With translateTitles set it is
// lowered to "delta" and used as the translation key; only A to Z are lowered, other bytes stay as
// they are.
std::string LoadManager::titleOf(const std::filesystem::path& path) const {
    std::string title = path.stem().string();
    if (!translateTitles)
        return title;
    for (char& c : title)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return Graphics::GUI::DHNoesis::Localisation::instance().translate(title);
}

std::string LoadManager::formatTimestamp(std::filesystem::file_time_type time) {
    // File times count from the file clock's own epoch, so they are converted to system time
    // before the C library can split them. Fractions of a second are dropped.
    const auto system = std::chrono::file_clock::to_sys(time);
    const std::time_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from 0: 126 and 11 print as 2026-12.
    return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

std::string LoadManager::formatSize(glm::ivec2 dimensions) {
    // One unit counts as 64 metres, and the format rounds to whole kilometres: 1000 units give
    // 64km, 100 units give 6.4 and print as 6km.
    const float x = static_cast<float>(dimensions.x) * 64.0f / 1000.0f;
    const float y = static_cast<float>(dimensions.y) * 64.0f / 1000.0f;
    return fmt::format("{:.0f}km x {:.0f}km", x, y);
}

} // namespace Games::Components::Serialisation::Load
