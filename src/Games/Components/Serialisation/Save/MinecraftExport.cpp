/*
 * Turns the Minecraft panel's choices into the options record for the export. fillOptions takes
 * them over, replacing a size or theme that is off its list by a default, and outputPath then
 * joins the stored folder and world name without looking at the panel again.
 */
#include "Games/Components/Serialisation/Save/MinecraftExport.h"

#include "Games/Components/Serialisation/Save/MinecraftData.h"
#include "Simulation/Export/Minecraft/Exporter.h"

#include <array>

namespace Games::Components::Serialisation::Save {

MinecraftExport::MinecraftExport(MinecraftData& data) : ExportGUI(data), data(data) {}

int MinecraftExport::worldSize(int sizeIndex) {
    constexpr std::array<int, 7> sizes{1024, 2048, 3072, 4096, 8192, 16384, 1024};
    // Index 3 gives 4096; -1 and 7 are off the list and give 1024.
    return sizeIndex >= 0 && sizeIndex < int(sizes.size()) ? sizes[sizeIndex] : sizes[0];
}

std::unique_ptr<Simulation::Export::Exporter> MinecraftExport::createExporter() const {
    return std::make_unique<Simulation::Export::Minecraft::Exporter>();
}

std::filesystem::path MinecraftExport::outputPath() const {
    return std::filesystem::u8path(options.folder) / std::filesystem::u8path(options.worldName);
}

void MinecraftExport::fillOptions() {
    options.worldName = data.getFilename();
    options.folder = data.getFolderPath();
    options.size = worldSize(data.sizeIndex);
    // An empty limit stands for automatic height. Otherwise one less than the panel's number is
    // stored: 384 becomes 383.
    if (data.getAutoCalculateHeight())
        options.heightLimit.reset();
    else
        options.heightLimit = data.heightLimit - 1;
    const auto* themes = data.getThemes();
    // With no themes the count is 0, so even index 0 is not listed and the theme is "default".
    const bool listed = data.themeIndex >= 0 && data.themeIndex < themes->Count();
    options.theme = listed ? themes->Get(data.themeIndex)->getValue() : "default";
}

} // namespace Games::Components::Serialisation::Save
