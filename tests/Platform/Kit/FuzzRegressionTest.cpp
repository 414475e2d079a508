// The images the image-reading fuzz target was seeded with or once crashed on:
// seeds read at every depth, crashers read or are refused, each in a child so
// a crash fails the case rather than the suite.
#include "Platform/Kit/ImageIo.h"
#include "Support/FuzzInputs.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string readAtEveryDepth(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    try {
        const auto eight = Kit::decodeImage8u(bytes.data(), bytes.size());
        const auto sixteen = Kit::decodeImage16u(bytes.data(), bytes.size());
        const auto real = Kit::decodeImage32f(bytes.data(), bytes.size());
        if (eight.getWidth() != sixteen.getWidth() || eight.getWidth() != real.getWidth())
            return "depths disagree";
        return "read";
    } catch (const Kit::ImageIoException& error) {
        return std::string("refused: ") + error.what();
    }
}

TEST(ImageFuzzInputs, SeedsReadAndCrashersAreReadOrRefused) {
    TestSupport::expectFuzzInputsHandled("ImageRead", readAtEveryDepth, "read", "refused: ");
}

} // namespace
