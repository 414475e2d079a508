/*
 * Turns the snapshot's land heights into a grey 16-bit image and puts it in the player's folder.
 * The export checks the name and size first, settles the height limits, then draws each pixel
 * through pixelValue, which clamps what normalise returns. The finished surface goes to a staging
 * path, and only a commit makes it the player's file. Errors met while writing are all rethrown as
 * ExportFailedException, with the cause in the text.
 */
#include "Simulation/Export/Heightmap/Exporter.h"

#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Export/Directory.h"
#include "Simulation/Export/ExportContext.h"
#include "Simulation/Export/ExportFailed.h"
#include "Simulation/Export/Heightmap/Options.h"
#include "Simulation/Export/Rasteriser.h"
#include "Simulation/Export/Staging.h"

#include "Platform/Kit/ImageIo.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <tuple>
#include <typeinfo>

namespace Simulation::Export::Heightmap {

namespace {

constexpr float maxValue = 65535.0f;
constexpr int progressRows = 100;

// The name must stay a file of the chosen folder.
void requireBareName(const std::string& filename) {
    // A plain "a.png" passes, while "maps/a.png" has a parent path and is refused.
    const std::filesystem::path name(filename);
    if (filename.empty() || filename == "." || filename == ".." || name.has_parent_path())
        throw ExportFailedException("Invalid heightmap file name: " + filename);
}

// Refused before the image and the rasteriser's cells are allocated, with the
// reason, so the player can choose a size that fits.
void requireSize(const Options& options) {
    // Widened before multiplying, since 65536 x 65536 would not fit in an int.
    const std::int64_t pixels = std::int64_t(options.width) * std::int64_t(options.height);
    // The sides are tested apart from the product, because two negative sides multiply to a
    // positive count.
    if (options.width < 1 || options.height < 1)
        throw ExportFailedException(fmt::format("A height map of {} x {} pixels has no pixels", options.width,
                                                options.height));
    // For example, 10000 x 10000 is 100 million pixels, over the limit of 67108864, and the
    // message reports 3.4 GB.
    if (pixels > Exporter::maxPixels)
        throw ExportFailedException(fmt::format(
            "A height map of {} x {} pixels would need about {:.1f} GB of memory while it is written; "
            "the largest is {} pixels, such as 8192 x 8192",
            options.width, options.height, double(pixels * Exporter::bytesPerPixel) / 1e9, Exporter::maxPixels));
}

Kit::Surface16u drawHeights(ExportContext& context, Rasteriser& rasteriser, const Options& options) {
    Kit::Surface16u surface(options.width, options.height, false);
    for (int y = 0; y < options.height; ++y) {
        for (int x = 0; x < options.width; ++x) {
            std::uint16_t value = 0;
            // Pixels outside the rasteriser's area stay 0, the same value as the bottom of the
            // range.
            if (rasteriser.contains({x, y}))
                value = pixelValue(rasteriser.landHeight({x, y}), options);
            std::uint16_t* pixel = surface.getData(x, y);
            pixel[0] = pixel[1] = pixel[2] = value;
        }
        // Drawing fills the progress from 0.1 towards 0.9: row 500 of 1000 reports 0.5.
        if (y % progressRows == 0)
            context.setProgress(float(y) / float(options.height) * 0.8f + 0.1f);
    }
    return surface;
}

} // namespace

float normalise(float height, const Options& options) {
    const float s = options.seaLevel;
    // A limit of 0 divides nothing: heights beyond it lie at its end of the
    // range, and 0 itself at the sea level.
    if (height < 0.0f)
        return options.lowerLimit == 0.0f ? 0.0f : s - height / options.lowerLimit * s;
    if (options.upperLimit == 0.0f)
        return height > 0.0f ? 1.0f : s;
    // With limits -2048 and 4096 and a sea level of 0.1, height 2048 gives 0.5 * 0.9 + 0.1 = 0.55,
    // and height -1024 gives 0.1 - 0.5 * 0.1 = 0.05 in the branch above. Both branches meet at the
    // sea level for height 0.
    return height / options.upperLimit * (1.0f - s) + s;
}

std::uint16_t pixelValue(float height, const Options& options) {
    const float normalised = normalise(height, options);
    // Written so that NaN lands on 0 with everything below the range.
    const float clamped = normalised > 0.0f ? std::min(normalised, 1.0f) : 0.0f;
    // The clamp has to come first, as converting a float outside the target's range is undefined.
    return std::uint16_t(clamped * maxValue);
}

std::pair<float, float> heightRange(const WorldData& worldData) {
    float lowest = std::numeric_limits<float>::max();
    // The negated max, because min() of a float is the smallest positive normal value and would
    // hide a world wholly below 0.
    float highest = -std::numeric_limits<float>::max();
    for (int x = 0; x < worldData.dimensions.x; ++x)
        for (int y = 0; y < worldData.dimensions.y; ++y) {
            const float height = worldData.heights.at({x, y}).values[Data::Layers::Layout::Water::landHeight.element];
            // A NaN height fails both comparisons and leaves the range as it was. A world without
            // cells returns the starting values, with lowest above highest.
            lowest = std::min(lowest, height);
            highest = std::max(highest, height);
        }
    return {lowest, highest};
}

void Exporter::exportWorld(ExportContext& context) {
    const auto* given = dynamic_cast<const Options*>(context.options);
    if (!given)
        throw std::bad_cast();
    // A copy, since the measured limits may replace the given ones and the screen's options are
    // const here.
    Options options = *given;
    requireBareName(options.filename);
    requireSize(options);
    if (!options.fixedHeightLimits)
        std::tie(options.lowerLimit, options.upperLimit) = heightRange(context.worldData);
    Rasteriser rasteriser(context.worldData, {options.width, options.height}, {0.0f, 0.0f});
    context.setProgress(0.1f);
    const Kit::Surface16u surface = drawHeights(context, rasteriser, options);
    context.setProgress(0.9f);
    // The player's existing file is kept when they gave up on this one.
    if (context.isCancelled())
        return;
    // Written beside the player's file and moved over it only when whole.
    Staging staging(std::filesystem::u8path(options.folder) / options.filename);
    try {
        Kit::writeImage(staging.path(), surface);
    } catch (const std::exception& failure) {
        // The inner try catches whatever the staging object throws for the failure, so the player
        // gets its wording behind the prefix.
        try {
            staging.rethrowAsWriteFailure(failure);
        } catch (const std::exception& told) {
            throw ExportFailedException(std::string("Failed to write heightmap PNG: ") + told.what());
        }
    }
    // The commit runs before markWritten, so the context reports the export as written only once
    // commit has returned.
    context.markWritten(staging.commit());
    context.setProgress(1.0f);
}

} // namespace Simulation::Export::Heightmap
