// Height maps and UI images come from mods: small crafted files that claim
// huge sizes, end early or carry damage are refused before the reader
// allocates for them, and good files still read right.
#include "Platform/Kit/ImageIo.h"
#include "Support/CraftedPng.h"
#include "Support/PeakMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;
using TestSupport::lyingPng;
using TestSupport::putBigEndian;

constexpr uint64_t MiB = uint64_t(1) << 20;

Bytes seed(const char* name) {
    std::ifstream in(std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "fuzz" / "ImageRead" / "seeds" / name,
                     std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Rewrites the size in the first baseline (C0) or progressive (C2) frame header and leaves the
// compressed data alone, so the header no longer matches what follows. After the two marker bytes
// come a two-byte length and one byte of precision, which puts the height at +5 and the width at
// +7. The search starts past the two-byte start marker, and its bound keeps both fields inside the
// buffer.
Bytes resizedJpeg(Bytes jpeg, uint16_t width, uint16_t height) {
    for (size_t at = 2; at + 9 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2)) {
            putBigEndian(jpeg, at + 5, height, 2);
            putBigEndian(jpeg, at + 7, width, 2);
            return jpeg;
        }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// The min keeps resize from padding a short input with zeros.
Bytes cut(Bytes bytes, size_t keep) {
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

// What each reading gives: the size and the first pixel, or the error.
template <typename Decode>
std::string described(const Bytes& bytes, Decode decode) {
    // A refusal is thrown from here and not caught; it travels up to runInChild, whose text the
    // cases compare.
    const auto surface = decode(bytes.data(), bytes.size());
    std::string text = std::to_string(surface.getWidth()) + "x" + std::to_string(surface.getHeight());
    // The samples are read at x = 1, y = 0, so an image has to be at least two pixels wide. An
    // RGBA one adds four numbers, as in "5x4 4099 301 0 60000".
    for (int c = 0; c < (surface.hasAlpha() ? 4 : 3); ++c)
        text += " " + std::to_string(surface.getData(1, 0)[c]);
    return text;
}

std::string as8(const Bytes& bytes) {
    return described(bytes, [](const uint8_t* data, size_t size) { return Kit::decodeImage8u(data, size); });
}
std::string as16(const Bytes& bytes) {
    return described(bytes, [](const uint8_t* data, size_t size) { return Kit::decodeImage16u(data, size); });
}
// Read for a use that takes nothing larger than a thumbnail of 800 a side.
std::string asThumbnail(const Bytes& bytes) {
    // Both parts of the limit apply: the longest side and the total number of pixels. A picture of
    // 801 x 2 has few pixels but fails on its side.
    return described(bytes, [](const uint8_t* data, size_t size) {
        return Kit::decodeImage8u(data, size, Kit::ImageReadLimit{800, 800 * 800});
    });
}

Bytes crafted(const char* name) {
    std::ifstream in(std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "crafted" / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct HostileImage {
    std::string name;
    Bytes bytes;
    std::function<std::string(const Bytes&)> read;
    // Only the start of the outcome has to match, so a message may go on with the library's own
    // wording.
    std::string expected;
};

TEST(HostileImage, CraftedFilesAreRefusedBeforeTheyCostMemory) {
    Bytes damaged = seed("rgb8.png");
    // The last 16 bytes are the data chunk's checksum and the 12-byte end chunk, so the 20th from
    // the end still lies in the compressed data.
    damaged[damaged.size() - 20] ^= 0x40; // inside the image data, under its checksum

    // The claimed sizes are far above the memory bound checked below: 8192 x 8192 with four 16-bit
    // channels would take 512 MiB. Sound files stand among the bad ones to show that the limits
    // still let ordinary images through.
    const std::vector<HostileImage> cases = {
        {"PNG claiming 16384 x 16384 at 16 bits", lyingPng(16384, 16384, 16, 6), as16,
         "error: image size 16384 x 16384 is out of range"},
        {"PNG claiming 8192 x 8192 at 16 bits from 4 KiB of zeros", lyingPng(8192, 8192, 16, 6), as16,
         "error: broken PNG: image data too short for the stated size"},
        {"PNG cut inside its image data", cut(seed("rgb8.png"), 100), as8, "error: broken PNG"},
        {"PNG with damaged image data", damaged, as8, "error: broken PNG"},
        {"JPEG of 174 bytes claiming 9623 x 25089", cut(resizedJpeg(seed("baseline.jpg"), 9623, 25089), 174), as8,
         "error: broken JPEG"},
        {"JPEG claiming 9623 x 25089", resizedJpeg(seed("baseline.jpg"), 9623, 25089), as8,
         "error: broken JPEG: image size 9623 x 25089 out of range"},
        {"JPEG claiming 8000 x 8000, cut short", cut(resizedJpeg(seed("baseline.jpg"), 8000, 8000), 400), as8,
         "error: broken JPEG"},
        {"progressive JPEG claiming 8000 x 8000, cut short", cut(resizedJpeg(seed("progressive.jpg"), 8000, 8000), 400),
         as8, "error: broken JPEG"},
        {"JPEG cut half way", cut(seed("baseline.jpg"), 400), as8, "error: broken JPEG: Premature end of JPEG file"},
        {"16-bit PNG with alpha", seed("rgba16.png"), as16, "5x4 4099 301 0 60000"},
        {"interlaced PNG", seed("interlaced.png"), as8, "11x9 37 5 0"},
        {"palette PNG with transparency", seed("palette-trns.png"), as8, "5x5 255 0 0 255"},
        {"progressive JPEG", seed("progressive.jpg"), as8, "24x16"},
        {"208-byte JPEG of 11032 x 4096 read for a use of 800 a side", crafted("arithmetic-11032x4096.jpg"),
         asThumbnail, "error: broken JPEG: image size 11032 x 4096 out of range"},
        {"PNG of 801 x 2 read for a use of 800 a side", lyingPng(801, 2, 8, 2), asThumbnail,
         "error: image size 801 x 2 is out of range"},
        {"PNG of 801 x 800 read for a use of 800 x 800 pixels, 1000 a side", lyingPng(801, 800, 8, 2),
         [](const Bytes& bytes) {
             // 801 x 800 is 640800 pixels, just over the 640000 allowed, while 801 is within the
             // side limit of 1000; so only the pixel count can refuse it.
             return described(bytes, [](const uint8_t* data, size_t size) {
                 return Kit::decodeImage8u(data, size, Kit::ImageReadLimit{1000, 800 * 800});
             });
         },
         "error: image size 801 x 800 is out of range"},
        {"JPEG within a use's limit", seed("baseline.jpg"), asThumbnail, "24x16"},
    };
    for (const auto& image : cases) {
        SCOPED_TRACE(image.name);
        // A process of its own keeps one image's peak memory out of the next one's figure, and a
        // crash in the decoder fails this case alone.
        const auto outcome = TestSupport::runInChild([&] { return image.read(image.bytes); });
        // The JPEG cases that expect just "24x16" leave the lossy sample values out of the
        // comparison.
        EXPECT_EQ(outcome.said.substr(0, image.expected.size()), image.expected) << outcome.said;
        // The bound holds for accepted images as well as refused ones, but only where the peak
        // figure can be relied on.
        if (TestSupport::peakMemoryMeaningful) {
            EXPECT_LT(outcome.peakGrowthBytes, 16 * MiB);
        }
    }
}

} // namespace
