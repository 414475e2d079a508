/*
 * Loads a theme folder and later copies its data pack files into a world. The file list is taken
 * once, in the constructor, so files added to the theme afterwards are not copied and listed ones
 * must still be there.
 */
#include "Simulation/Export/Minecraft/Theme.h"

#include "Simulation/Export/ExportFailed.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Parser.h"

namespace Simulation::Export::Minecraft {

namespace fs = std::filesystem;
namespace NBT = Util::Serialisation::NBT;

namespace {

bool existsOrThrow(const fs::path& path) {
    std::error_code error;
    const auto status = fs::status(path, error);
    // A missing path is an ordinary answer here; other errors, such as denied access, are thrown
    // rather than read as "not there".
    if (error && error != std::errc::no_such_file_or_directory)
        throw fs::filesystem_error("exists", path, error);
    return fs::exists(status);
}

std::vector<fs::path> listDatapackFiles(const fs::path& datapacks) {
    std::vector<fs::path> files;
    // A theme without data packs is valid and gives an empty list.
    if (!existsOrThrow(datapacks) || !fs::is_directory(datapacks))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(datapacks))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    return files;
}

} // namespace

Theme::Theme(const fs::path& folder)
    : name(folder.stem().string()), folder(folder), plants(folder / "schematics") {
    const NBT::TagPtr root = NBT::parseFile(folder / "config.nbt");
    plants.read(NBT::cast<NBT::TagCompound>(*root));
    datapackFiles = listDatapackFiles(folder / "datapacks");
}

void Theme::copyDatapacks(const fs::path& worldFolder) const {
    const fs::path target = worldFolder / "datapacks";
    if (!existsOrThrow(target)) {
        std::error_code error;
        const bool created = fs::create_directories(target, error);
        if (error)
            throw fs::filesystem_error("create_directories", target, error);
        if (!created)
            throw ExportFailed("Could not create datapack folder");
    }
    // lexically_relative compares path text only, so the folder and each file are brought to the
    // same canonical form first.
    const fs::path source = fs::weakly_canonical(folder / "datapacks");
    for (const fs::path& file : datapackFiles) {
        const fs::path destination = target / fs::weakly_canonical(file).lexically_relative(source);
        // copy_file makes no folders, so those of nested files come first.
        fs::create_directories(destination.parent_path());
        fs::copy_file(file, destination, fs::copy_options::overwrite_existing);
    }
}

} // namespace Simulation::Export::Minecraft
