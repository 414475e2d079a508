/*
 * Lays out an export folder before its tiles are written: the tile group folders, then the viewer
 * page, then the viewer's own files copied from the assets. Failures leave as exceptions, either
 * this code's own or the filesystem library's, and whatever was made up to then stays on disk for
 * the caller to deal with.
 */
#include "Games/Components/Serialisation/Image/Output.h"

#include "Games/Components/Serialisation/Image/Pyramid.h"
#include "Platform/Files/Reason.h"
#include "Util/Exception.h"

#include <fmt/format.h>

#include <cerrno>
#include <fstream>

namespace Games::Components::Serialisation::Image {

namespace fs = std::filesystem;

namespace {

// What the viewer page loads, under the asset folder and the export's.
const char* const viewerFolder = "openseadragon";

void makeFolder(const fs::path& folder) {
    // create_directories also returns false when the folder is already there, so only a false with
    // no folder present counts as failure.
    if (!fs::create_directories(folder) && !fs::exists(folder))
        throw Exception("Could not create export folder");
}

void writeText(const fs::path& path, const std::string& text) {
    // Cleared so that a value left by an earlier call is not given as the reason.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only then still shows in the test below.
    out.close();
    if (!out)
        throw Exception(fmt::format("Could not write {}{}", path.string(), errno ? ": " + Files::reasonFor(errno) : ""));
}

// The viewer's own folder only: the asset folder beside it holds what other
// exports use (the Minecraft themes), which is no part of a picture.
void copyViewerFiles(const fs::path& source, const fs::path& exportFolder) {
    const fs::path viewerTarget = exportFolder / viewerFolder;
    fs::create_directories(viewerTarget);
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        // Keeps the layout below source: images/a.png there lands in images/a.png under
        // viewerTarget. The iterator gives a folder before its contents, so the target folder
        // exists when its files are copied.
        const fs::path target = viewerTarget / fs::relative(entry.path(), source);
        if (entry.is_directory())
            fs::create_directories(target);
        else
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    }
}

} // namespace

void prepareOutput(const Pyramid& pyramid, const fs::path& exportFolder, const fs::path& viewerAssets) {
    const fs::path tiles = exportFolder / "tiles";
    makeFolder(tiles);
    for (int group = 0; group < pyramid.tileGroups; ++group)
        makeFolder(tiles / fmt::format("TileGroup{}", group));
    const fs::path viewer = viewerAssets / viewerFolder;
    if (!fs::exists(viewer) || !fs::is_directory(viewer))
        throw Exception("Could not copy viewer assets - source directory does not exist or is not a directory");
    writeText(exportFolder / "viewer.html", viewerPage(pyramid));
    copyViewerFiles(viewer, exportFolder);
}

} // namespace Games::Components::Serialisation::Image
