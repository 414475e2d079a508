/*
 * Sizes the world snapshot, answers output cells from its nearest stored sample, and carries an
 * export's progress and cancellation under one mutex. The rasteriser keeps only a reference to the
 * snapshot, so the snapshot must outlive it.
 */
#include "Simulation/Export/Frame.h"

#include "Util/Scale.h"

#include <glm/common.hpp>

#include <algorithm>

namespace Simulation::Export {

// Members initialise in declaration order, so size is ready before heights and samples use it.
// Negative sides count as 0, and the product is taken in size_t.
WorldData::WorldData(glm::ivec2 dimensions, int resolution)
    : dimensions(dimensions), size(Util::Scale::multiply(dimensions, resolution)), resolution(resolution),
      heights(size, resolution), heightCache(dimensions, resolution),
      samples(size_t(std::max(size.x, 0)) * size_t(std::max(size.y, 0))) {}

Rasteriser::Rasteriser(const WorldData& worldData, glm::ivec2 outputSize, glm::vec2 scale)
    : worldData(worldData), outputSize(outputSize), scale(scale) {
    // The width ratio serves both axes: a snapshot 512 wide drawn 1024 wide gives 0.5 for x and y.
    if (this->scale.x == 0.0f)
        this->scale = glm::vec2(float(worldData.size.x) / float(outputSize.x));
}

bool Rasteriser::contains(glm::ivec2 position) const {
    return position.x >= 0 && position.y >= 0 && position.x < outputSize.x && position.y < outputSize.y;
}

Rasteriser::Sample Rasteriser::sample(glm::ivec2 position) const {
    // Truncates to a cell: at scale 0.5, position (7, 3) reads cell (3, 1). The clamp repeats the
    // edge cells for positions beyond the snapshot.
    const glm::ivec2 cell = glm::clamp(glm::ivec2(glm::vec2(position) * scale), glm::ivec2(0), worldData.size - 1);
    Sample result = worldData.samples[size_t(cell.y) * size_t(worldData.size.x) + size_t(cell.x)];
    result.position = position;
    return result;
}

ExportContext::ExportContext(WorldData&& worldData, const Options* options)
    : worldData(std::move(worldData)), options(options) {}

void ExportContext::setProgress(float value) {
    std::lock_guard lock(mutex);
    progress = value;
}

float ExportContext::getProgress() {
    std::lock_guard lock(mutex);
    return progress;
}

void ExportContext::cancel() {
    std::lock_guard lock(mutex);
    cancelled = true;
}

bool ExportContext::isCancelled() {
    std::lock_guard lock(mutex);
    return cancelled;
}

void ensureDirectory(const std::filesystem::path& path) {
    if (std::filesystem::exists(path))
        return;
    std::error_code error;
    const bool created = std::filesystem::create_directories(path, error);
    // Checked before created, which is false after an error too.
    if (error)
        throw std::filesystem::filesystem_error("create_directories", path, error);
    if (!created)
        throw ExportFailed("could not create directory: " + path.string());
}

} // namespace Simulation::Export
