/*
 * Runs the zoomable image export in steps on the main thread. fillOptions copies the panel's
 * choices and must come first, startOnMainThread builds an exporter from them, and update advances
 * it until it reports that it is finished. The exporter exists only while an export runs, which is
 * what isExporting tests, so finishing and failing both drop it.
 */
#include "Games/Components/Serialisation/Save/ImageExport.h"

#include "Display/HeightCache.h"
#include "Games/Components/Serialisation/Image/Exporter.h"
#include "Games/Components/Serialisation/Save/ImageData.h"
#include "Util/Config.h"

#include <algorithm>
#include <array>

namespace Games::Components::Serialisation::Save {

ImageExport::ImageExport(Util::ObjectRegistry& registry, ImageData& data)
    : ExportGUI(data), data(data), heightCache(registry.get<Display::HeightCache>()) {}

// Defined here, where Image::Exporter is a complete type; the header only declares it, and
// unique_ptr has to delete it.
ImageExport::~ImageExport() = default;

float ImageExport::tileScale(int sizeIndex) {
    constexpr std::array<float, 7> scales{1024, 512, 256, 128, 64, 32, 16};
    // Clamped before indexing: 3 gives 128, -1 gives 1024 and 9 gives 16.
    return scales[std::clamp(sizeIndex, 0, int(scales.size()) - 1)];
}

std::filesystem::path ImageExport::outputPath() const { return options.exportPath(); }

void ImageExport::fillOptions() {
    options.name = data.getFilename();
    options.folder = std::filesystem::path(data.getFolderPath());
    options.renderGrass = data.getRenderGrass();
    options.renderTrees = data.getRenderTrees();
    options.tileScale = tileScale(data.getSizeIndex());
}

void ImageExport::startOnMainThread(Simulation::Worlds::World& world) {
    exporter.reset();
    // Held locally until setup returns, so an exception there leaves no half-prepared exporter
    // behind.
    auto started = std::make_unique<Image::Exporter>(world, heightCache, options, Util::Config::instance());
    started->setup();
    exporter = std::move(started);
    finished = false;
    replacedEarlier = false;
}

void ImageExport::update(const Simulation::Data::TimeElapsed&) {
    if (!exporter)
        return;
    // Steps by a fixed frame, not by the time elapsed.
    exporter->update(Simulation::Data::TimeElapsed::fixedFrame());
    progress = exporter->progress;
    if (exporter->finished) {
        finished = true;
        // Has to be read before the reset below destroys the exporter.
        replacedEarlier = exporter->replacedEarlier;
        exporter.reset();
    }
}

void ImageExport::markFinished() {
    exporter.reset();
    finished = true;
}

void ImageExport::markFailed() {
    exporter.reset();
    // Also failed, so that a cancelled export does not end as a finished one.
    ExportGUI::markFailed();
    finished = true;
    closeRequested.emit(true);
}

} // namespace Games::Components::Serialisation::Save
