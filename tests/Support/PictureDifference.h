#pragma once

#include "Platform/Kit/Surface.h"

#include <filesystem>

namespace TestSupport {

// How far apart two pictures of the same size are, for checking that a new
// way of drawing a frame gives the picture the old one gave.
struct PictureDifference {
    // The mean of |a - b| over every compared channel of every pixel, in
    // levels of 0 to 255.
    double meanLevels = 0.0;
    // The share of pixels (0 to 1) where some channel differs by more than
    // the tolerance.
    double changedShare = 0.0;
    // The largest difference of any channel, in levels.
    int largestLevels = 0;
    // RGB, as large as the pictures: each pixel within the tolerance shows
    // the first picture at a quarter of its brightness, so the eye finds its
    // way; each pixel beyond it is red, the brighter the larger its
    // difference.
    Kit::Surface8u picture;
};

// Levels a channel may differ by before its pixel counts as changed:
// rounding and dithering move a channel by a level or two.
inline constexpr int pictureTolerance = 4;

// Red, green and blue are compared, and alpha where either picture has it (a
// picture without alpha is opaque). Throws std::invalid_argument when the
// sizes differ or a picture is empty.
PictureDifference comparePictures(const Kit::Surface8u& a, const Kit::Surface8u& b,
                                  int tolerance = pictureTolerance);

// The largest difference of any channel compared (as comparePictures
// compares them) at the pixel (x, y) of two pictures of the same size.
int largestLevelsAt(const Kit::Surface8u& a, const Kit::Surface8u& b, int x, int y);

// The two picture files compared, the difference picture written to
// `difference` (its folder made when missing).
PictureDifference comparePictureFiles(const std::filesystem::path& a, const std::filesystem::path& b,
                                      const std::filesystem::path& difference, int tolerance = pictureTolerance);

} // namespace TestSupport
