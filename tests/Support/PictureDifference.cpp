/*
 * Measures how far two 8-bit pictures lie apart and paints a picture of where they differ. Each
 * pixel goes through one helper that adds up its channel differences and keeps the largest: the
 * sums make the mean, while the largest decides whether the pixel counts as changed. The
 * single-pixel query uses the same helper, so it agrees with the full comparison. The variant for
 * files wraps loading, folder making and writing around the comparison in memory.
 */
#include "Support/PictureDifference.h"

#include "Platform/Kit/ImageIo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace TestSupport {

namespace {

// A picture of three bytes a pixel has no fourth to read, so its alpha counts as 255. That lets an
// RGB picture be compared with an RGBA one.
int channel(const Kit::Surface8u& picture, const std::uint8_t* pixel, int index) {
    return index < picture.getPixelInc() ? pixel[index] : 255;
}

// Alpha is compared where either picture has it.
int channelsOf(const Kit::Surface8u& a, const Kit::Surface8u& b) { return a.hasAlpha() || b.hasAlpha() ? 4 : 3; }

// How far one pixel of two pictures lies apart: the sum over the channels
// compared and the largest of them, in levels.
struct Apart {
    int total = 0;
    int largest = 0;
};

Apart apartAt(const Kit::Surface8u& a, const Kit::Surface8u& b, int x, int y, int channels) {
    const std::uint8_t* p = a.getData(x, y);
    const std::uint8_t* q = b.getData(x, y);
    Apart apart;
    for (int c = 0; c < channels; ++c) {
        // Both values are int by now, so 10 against 250 gives 240 instead of wrapping as bytes
        // would.
        const int levels = std::abs(channel(a, p, c) - channel(b, q, c));
        apart.total += levels;
        apart.largest = std::max(apart.largest, levels);
    }
    return apart;
}

} // namespace

// The caller must pass a pixel that lies inside both pictures; sizes are checked in
// comparePictures, not here.
int largestLevelsAt(const Kit::Surface8u& a, const Kit::Surface8u& b, int x, int y) {
    return apartAt(a, b, x, y, channelsOf(a, b)).largest;
}

PictureDifference comparePictures(const Kit::Surface8u& a, const Kit::Surface8u& b, int tolerance) {
    // Refusing empty pictures also keeps the pixel count that divides the totals below from being
    // zero.
    if (a.isEmpty() || b.isEmpty())
        throw std::invalid_argument("an empty picture has nothing to compare");
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        throw std::invalid_argument("pictures of different sizes");
    const int channels = channelsOf(a, b);
    PictureDifference result;
    result.picture = Kit::Surface8u(a.getWidth(), a.getHeight(), false);
    double total = 0.0;
    std::size_t changed = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const std::uint8_t* p = a.getData(x, y);
            const Apart apart = apartAt(a, b, x, y, channels);
            total += apart.total;
            const int largest = apart.largest;
            result.largestLevels = std::max(result.largestLevels, largest);
            std::uint8_t* out = result.picture.getData(x, y);
            // The tolerance itself still passes: at 4, a pixel off by 4 is dimmed and one off by 5
            // turns red.
            if (largest > tolerance) {
                ++changed;
                // Red starts above 128 while dimmed channels end at 255 / 4 = 63, so even a small
                // change stands out. A difference of 20 gives 148; from 127 up the red stays at
                // 255.
                out[0] = std::uint8_t(std::min(255, 128 + largest));
                out[1] = out[2] = 0;
            } else {
                for (int c = 0; c < 3; ++c)
                    out[c] = std::uint8_t(p[c] / 4);
            }
        }
    const double pixels = double(a.getWidth()) * double(a.getHeight());
    // The mean is per channel, not per pixel: 5 levels on one channel of 8 RGBA pixels give 5 /
    // 32.
    result.meanLevels = total / (pixels * channels);
    result.changedShare = double(changed) / pixels;
    return result;
}

PictureDifference comparePictureFiles(const std::filesystem::path& a, const std::filesystem::path& b,
                                      const std::filesystem::path& difference, int tolerance) {
    PictureDifference result = comparePictures(Kit::loadImage8u(a), Kit::loadImage8u(b), tolerance);
    // A bare file name has no parent path, and then there is no folder to make.
    if (difference.has_parent_path())
        std::filesystem::create_directories(difference.parent_path());
    Kit::writeImage(difference, result.picture);
    return result;
}

} // namespace TestSupport
