#include "Util/Exception.h"
#include "Util/Serialisation/Compression.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace Util::Serialisation;

// Every input the fuzzers were seeded with or ever crashed on: read or
// refused with the format's error, nothing else.
std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> files;
    const fs::path root = fs::path(DURNHOLT_TEST_FIXTURES) / "nbt" / "fuzz" / target;
    for (const char* kind : {"seeds", "regressions"})
        if (fs::is_directory(root / kind))
            for (const auto& entry : fs::directory_iterator(root / kind))
                files.push_back(entry.path());
    return files;
}

TEST(FuzzRegressions, NbtInputsAreReadOrRefused) {
    const auto files = inputsOf("NbtParser");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        try {
            FileStream stream(file);
            NBT::Parser().readTags(stream);
        } catch (const ::Exception&) {
        }
    }
}

TEST(FuzzRegressions, CompressedInputsAreReadOrRefused) {
    const auto files = inputsOf("Decompress");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        Buffer input(file);
        try {
            decompress(input.data(), input.getSize());
        } catch (const DecompressionException&) {
        }
        try {
            gunzip(input);
        } catch (const DecompressionException&) {
        }
    }
}

} // namespace
