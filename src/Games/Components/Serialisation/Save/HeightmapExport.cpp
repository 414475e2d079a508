/*
 * Turns the panel's settings into an options record for the height-map exporter. fillOptions
 * copies the panel's values, and outputPath and the options getters read only that record, so
 * later changes in the panel do not show until it is filled again.
 */
#include "Games/Components/Serialisation/Save/HeightmapExport.h"

#include "Games/Components/Serialisation/Save/HeightmapData.h"
#include "Simulation/Export/Heightmap/Exporter.h"

#include <algorithm>
#include <cmath>

namespace Games::Components::Serialisation::Save {

namespace {

// The panel's range already holds; the export checks again.
int imageSide(float value) {
    // Negated so that a NaN also gives 1. Both ends are checked before the cast, because casting a
    // float that does not fit an int is undefined; 1024.7 becomes 1024.
    if (!(value >= 1.0f))
        return 1;
    if (value >= 1000000.0f)
        return 999999;
    return int(value);
}

} // namespace

HeightmapExport::HeightmapExport(HeightmapData& data) : ExportGUI(data), data(data) {
    // Until the first export the record holds nothing the panel chose.
    options.width = options.height = 0;
    options.lowerLimit = options.upperLimit = options.seaLevel = 0.0f;
    options.fixedHeightLimits = true;
    options.filename.clear();
    options.folder.clear();
}

std::unique_ptr<Simulation::Export::Exporter> HeightmapExport::createExporter() const {
    return std::make_unique<Simulation::Export::Heightmap::Exporter>();
}

std::filesystem::path HeightmapExport::outputPath() const {
    return std::filesystem::u8path(options.folder) / std::filesystem::u8path(options.filename);
}

void HeightmapExport::fillOptions() {
    options.filename = data.getFilename();
    // A name without a dot gets the extension: "map" becomes "map.png", while "map.png" stays.
    if (options.filename.find('.') == std::string::npos)
        options.filename += ".png";
    options.folder = data.getFolderPath();
    options.width = imageSide(data.getWidth());
    options.height = imageSide(data.getHeight());
    options.fixedHeightLimits = data.getFixedHeightLimits();
    options.lowerLimit = data.getLowerLimit();
    options.upperLimit = data.getUpperLimit();
    // A percentage in the panel, a fraction in the record: 10 becomes 0.1.
    options.seaLevel = std::clamp(data.getSeaLevel(), 0.0f, 100.0f) / 100.0f;
}

} // namespace Games::Components::Serialisation::Save
