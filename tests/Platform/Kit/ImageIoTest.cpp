/*
 * Checks writing and loading of PNG and JPEG files through temporary folders. PNG has to come back
 * exactly, and its 16-bit form is also read with plain libpng so that a mistake shared by the
 * writer and loader can't cancel out. JPEG only has to stay close. The remaining tests cover
 * failure: unknown extensions, unwritable surfaces and broken input must throw ImageIoException,
 * and a failed write must not disturb what is on disk.
 */
#include "Platform/Kit/ImageIo.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

using Kit::ImageIoException;

// Reads a PNG with libpng and no transformations: the samples as stored.
struct RawPng {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    std::vector<uint8_t> bytes;
};

// Returns false if the file can't be opened or libpng reports an error. The row pointers live with
// the caller, so a longjmp out of libpng doesn't skip the destructor of a local vector. They point
// into out.bytes and hold only while that isn't resized.
bool readRawPng(const std::filesystem::path& path, RawPng& out, std::vector<png_bytep>& rows) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where setjmp then returns non-zero. It
    // has to be set before the reading calls, and this branch must free what the normal path frees
    // at its end.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    out.colorType = png_get_color_type(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Sized in full before the row pointers are taken, since growing it later would move the data
    // under them.
    out.bytes.resize(rowBytes * out.height);
    rows.resize(out.height);
    for (png_uint_32 y = 0; y < out.height; ++y)
        rows[y] = out.bytes.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

TEST(ImageIoTest, SixteenBitPngRoundTripsBitExactly) {
    TempFolder folder;
    // Unequal sides reveal swapped axes, and the formula below fills both bytes of a sample, so a
    // byte swap shows too. The last sample is 36 * 1777 + 10 * 313 + 2 * 20011 = 107124, which
    // wraps to 41588.
    Kit::Surface16u surface(37, 11, false);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x)
            for (int c = 0; c < 3; ++c)
                surface.getData(x, y)[c] = uint16_t((x * 1777 + y * 313 + c * 20011) & 0xFFFF);
    const auto path = folder / "heights.png";
    Kit::writeImage(path, surface);

    const Kit::Surface16u back = Kit::loadImage16u(path);
    ASSERT_EQ(back.getWidth(), 37);
    ASSERT_EQ(back.getHeight(), 11);
    EXPECT_FALSE(back.hasAlpha());
    // Compares all 1221 samples in one run, which relies on rows lying one after another without
    // padding.
    EXPECT_TRUE(std::equal(surface.getData(), surface.getData() + 37 * 11 * 3, back.getData()));

    // The file as another reader sees it: 16-bit RGB, samples big-endian in row order.
    RawPng raw;
    std::vector<png_bytep> rows;
    ASSERT_TRUE(readRawPng(path, raw, rows));
    EXPECT_EQ(raw.bitDepth, 16);
    EXPECT_EQ(raw.colorType, PNG_COLOR_TYPE_RGB);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x) {
            // Three channels of two bytes make six bytes a pixel; the check takes the red sample.
            const uint8_t* sample = raw.bytes.data() + (size_t(y) * 37 + x) * 6;
            ASSERT_EQ((sample[0] << 8) | sample[1], surface.getData(x, y)[0]) << x << "," << y;
        }
    // pngcheck is an optional extra opinion: without it on the path the test still passes.
    if (std::system("command -v pngcheck >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("pngcheck -q '" + path.string() + "' >/dev/null").c_str()), 0);
    }
}

TEST(ImageIoTest, EightBitPngKeepsAlphaAndConvertsToOtherDepths) {
    TempFolder folder;
    Kit::Surface8u surface(3, 2, true);
    // 3 x 2 pixels of four channels are 24 samples, 0 to 230, so nothing wraps.
    for (int i = 0; i < 24; ++i)
        surface.getData()[i] = uint8_t(i * 10);
    // The upper-case extension shows that the format is chosen without regard to case.
    const auto path = folder / "Icon.PNG";
    Kit::writeImage(path, surface);
    const auto back = Kit::loadImage8u(path);
    ASSERT_TRUE(back.hasAlpha());
    EXPECT_TRUE(std::equal(surface.getData(), surface.getData() + 24, back.getData()));
    const auto wide = Kit::loadImage16u(path);
    // Widening multiplies by 257 so that 255 becomes 65535 and full white stays full: 50 becomes
    // 12850.
    EXPECT_EQ(wide.getData()[5], 50 * 257);
    const auto unit = Kit::loadImage32f(path);
    EXPECT_FLOAT_EQ(unit.getData()[23], 230.0f / 255.0f);
}

TEST(ImageIoTest, JpegAtQualityPointNineStaysClose) {
    TempFolder folder;
    constexpr int width = 64, height = 48;
    Kit::Surface8u surface(width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = surface.getData(x, y);
            // The gradients stay within a byte, at most 252 in red and 235 in green, with blue
            // between 68 and 188. A wrap would make a hard edge and raise the JPEG error.
            pixel[0] = uint8_t(x * 4);
            pixel[1] = uint8_t(y * 5);
            pixel[2] = uint8_t(128 + 60 * std::sin(x * 0.2));
            pixel[3] = 255;
        }
    const auto path = folder / "picture.jpg";
    Kit::writeImage(path, surface, {0.9f});
    const auto back = Kit::loadImage8u(path);
    ASSERT_EQ(back.getWidth(), width);
    EXPECT_FALSE(back.hasAlpha()); // JPEG has no alpha
    double totalError = 0.0;
    int largestError = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int error = std::abs(int(back.getData(x, y)[c]) - int(surface.getData(x, y)[c]));
                totalError += error;
                largestError = std::max(largestError, error);
            }
    // The mean runs over 9216 samples; the second bound catches a single bad spot that the mean
    // would hide.
    EXPECT_LT(totalError / (width * height * 3), 2.5);
    EXPECT_LT(largestError, 24);
}

TEST(ImageIoTest, UnknownExtensionIsRefusedAndWritesNothing) {
    TempFolder folder;
    Kit::Surface8u surface(2, 2, false);
    // Only the last extension counts, so image.png.txt is not a PNG.
    for (const char* name : {"image.bmp", "image", "image.png.txt"}) {
        EXPECT_THROW(Kit::writeImage(folder / name, surface), ImageIoException) << name;
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    }
    // Also catches a temporary left under some other name, which the checks by name would miss.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(ImageIoTest, FailedWriteLeavesTheOldFile) {
    TempFolder folder;
    const auto path = folder / "keep.png";
    Kit::writeImage(path, Kit::Surface8u(2, 2, false));
    const auto before = std::filesystem::file_size(path);
    // A default-made surface has no pixels to write. The unchanged size shows that the old file
    // was not emptied before the refusal.
    EXPECT_THROW(Kit::writeImage(path, Kit::Surface8u()), ImageIoException);
    EXPECT_EQ(std::filesystem::file_size(path), before);
}

TEST(ImageIoTest, BrokenFilesAreRefused) {
    TempFolder folder;
    Kit::writeImage(folder / "whole.png", Kit::Surface8u(16, 16, false));
    Kit::writeImage(folder / "whole.jpg", Kit::Surface8u(16, 16, false));
    auto truncate = [&](const char* from, const char* to, size_t keep) {
        std::ifstream in(folder / from, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // Shortens only; a file smaller than keep is copied whole.
        bytes.resize(std::min(keep, bytes.size()));
        std::ofstream(folder / to, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    };
    // The PNG signature and header chunk take 33 bytes, so 40 keeps a valid header and breaks off
    // inside the next chunk.
    truncate("whole.png", "short.png", 40);
    truncate("whole.jpg", "short.jpg", 30);
    std::ofstream(folder / "text.png") << "not an image at all";
    for (const char* name : {"short.png", "short.jpg", "text.png", "missing.png"})
        EXPECT_THROW(Kit::loadImage8u(folder / name), ImageIoException) << name;
    // A header claiming a huge image is refused before anything that size is allocated.
    const uint8_t huge[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                            0x7f, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 8, 2, 0, 0, 0, 0, 0, 0, 0};
    // Both sides claim 0x7fffffff, the largest a PNG may state; at three bytes a pixel that would
    // be over 10^19 bytes.
    EXPECT_THROW(Kit::decodeImage8u(huge, sizeof huge), ImageIoException);
}

} // namespace
