#pragma once

#include "Simulation/Export/Exporter.h"

#include <cstdint>
#include <utility>

namespace Simulation::Export {
class WorldData;
}

namespace Simulation::Export::Heightmap {

class Options;

// The world's land heights as one 16-bit RGB image (R = G = B), one pixel per
// output cell of the rasteriser, height 0 at the sea level's fraction of the
// range between the two limits.
class Exporter : public Export::Exporter {
public:
    // The most pixels an export may have: the image and the rasteriser's
    // cell records take 34 bytes a pixel while it is written, some 2.3 GB
    // at this size.
    static constexpr std::int64_t maxPixels = std::int64_t(8192) * 8192;
    static constexpr std::int64_t bytesPerPixel = 34;

    // Throws ExportFailedException for a file name that is not a bare name
    // and for an image the writer could not store; a cancelled export stops
    // before it writes, leaving any earlier file as it was. An image of more
    // than maxPixels is refused before anything is allocated.
    void exportWorld(ExportContext& context) override;
};

// A height as a fraction of the 16-bit range, before clamping.
float normalise(float height, const Options& options);
// The pixel value of a height: the fraction clamped to 0..1 (NaN to 0),
// times 65535, truncated.
std::uint16_t pixelValue(float height, const Options& options);
// The lowest and highest land height of the world's cells.
std::pair<float, float> heightRange(const WorldData& worldData);

} // namespace Simulation::Export::Heightmap
