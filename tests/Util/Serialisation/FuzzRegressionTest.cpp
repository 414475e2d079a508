/*
 * Feeds stored fuzzer inputs to the NBT parser, decompress and gunzip; a test passes when its
 * inputs are read or refused with the expected exception.
 */
#include "Support/FuzzInputs.h"
#include "Util/Exception.h"
#include "Util/Serialisation/Compression.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Util::Serialisation;

// Every input the fuzzers were seeded with or ever crashed on: read or
// refused with the format's error, nothing else.
std::vector<std::filesystem::path> inputsOf(const std::string& target) {
    auto files = TestSupport::fuzzInputs(target, "seeds");
    for (auto& file : TestSupport::fuzzInputs(target, "regressions"))
        files.push_back(file);
    return files;
}

TEST(FuzzRegressions, NbtInputsAreReadOrRefused) {
    const auto files = inputsOf("NbtParser");
    // Without this, a target with no inputs would pass without testing anything.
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
        // Loaded outside the try, so a file that cannot be opened fails the test instead of
        // counting as refused.
        Buffer input(file);
        try {
            decompress(input.data(), input.getSize());
        } catch (const DecompressionException&) {
        }
        // A try of its own, so that gunzip gets the input even after decompress has refused it.
        try {
            gunzip(input);
        } catch (const DecompressionException&) {
        }
    }
}

} // namespace
