#pragma once

#include <filesystem>

namespace Games::Components::Serialisation::Image {

class Pyramid;

// Makes the export folder ready for the tiles: "tiles" and every tile
// group's folder, the viewer page, and a copy of the viewer's folder
// ("openseadragon") from `viewerAssets` (the asset folder's "export") and
// nothing else of it, each replacing what an
// earlier export left. Throws Exception when a folder cannot be made or the
// viewer's files are missing, and the file system's errors as they come.
void prepareOutput(const Pyramid& pyramid, const std::filesystem::path& exportFolder,
                   const std::filesystem::path& viewerAssets);

} // namespace Games::Components::Serialisation::Image
