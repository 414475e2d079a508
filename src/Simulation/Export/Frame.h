#pragma once

// The part of the world export frame (snapshot, context, rasteriser) that the
// Minecraft exporter reads, kept to what it uses. The full frame replaces this
// header; the names and fields here are the frame's own.

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Tools/HeightCache.h"
#include "Util/Exception.h"

#include <glm/vec2.hpp>
#include <array>
#include <filesystem>
#include <mutex>
#include <vector>

namespace Simulation::Export {

class ExportFailed : public ::Exception {
public:
    using ::Exception::Exception;
};

// Every exporter's options derive from this.
class Options {
public:
    virtual ~Options() = default;
};

struct RockLayer {
    int type = 1;
    float thickness = 4096.0f;
    float bottom = 0.0f;
};

struct BiomeWeight {
    int id = 15;
    float weight = 0.0f;
};

// What the rasteriser answers for one output cell.
struct RasterSample {
    glm::ivec2 position{0};
    float landHeight = 0.0f;
    float waterDepth = 0.0f;
    std::array<RockLayer, 10> layers{};
    std::array<BiomeWeight, 4> biomes{};
    float coverA = 0.0f;
    float coverB = 0.0f;
    float iceThickness = 0.0f;
    bool snow = false;
};

// The CPU copy of the world an export reads.
struct WorldData {
    WorldData(glm::ivec2 dimensions, int resolution);

    glm::ivec2 dimensions;
    glm::ivec2 size;
    int resolution;
    Data::Array2D<Data::Layers::WaterRow0> heights;
    Tools::HeightCache heightCache;
    // One answer per array cell for the rasteriser, which picks the nearest.
    std::vector<RasterSample> samples;
};

// Output cells mapped onto the snapshot.
class Rasteriser {
public:
    using Sample = RasterSample;

    // A scale whose x is 0 fits the snapshot to the output.
    Rasteriser(const WorldData& worldData, glm::ivec2 outputSize, glm::vec2 scale);
    bool contains(glm::ivec2 position) const;
    Sample sample(glm::ivec2 position) const;

private:
    const WorldData& worldData;
    glm::ivec2 outputSize;
    glm::vec2 scale;
};

// The snapshot and options of one export, with the progress the screen shows
// and the player's cancel.
class ExportContext {
public:
    ExportContext(WorldData&& worldData, const Options* options);

    void setProgress(float value);
    float getProgress();
    void cancel();
    bool isCancelled();

    WorldData worldData;
    const Options* options;

private:
    float progress = 0.0f;
    std::mutex mutex;
    bool cancelled = false;
};

class Exporter {
public:
    virtual ~Exporter() = default;
    virtual void exportWorld(ExportContext& context) = 0;
};

// ExportFailed "could not create directory: {path}" when nothing was made;
// std::filesystem::filesystem_error for the file system's own errors.
void ensureDirectory(const std::filesystem::path& path);

} // namespace Simulation::Export
