#pragma once

// The inputs a fuzz target was seeded with or once crashed on, for the unit
// tests that replay them: tests/fixtures/fuzz/<target>, or
// tests/fixtures/nbt/fuzz/<target> for the NBT and decompression targets.
#include "Support/PeakMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

// kind: "seeds" or "regressions"; the empty .keep markers are left out.
inline std::vector<std::filesystem::path> fuzzInputs(const std::string& target, const std::string& kind) {
    namespace fs = std::filesystem;
    const fs::path fixtures(DURNHOLT_TEST_FIXTURES);
    std::vector<fs::path> files;
    for (const fs::path& root : {fixtures / "fuzz" / target, fixtures / "nbt" / "fuzz" / target})
        if (fs::is_directory(root / kind))
            for (const auto& entry : fs::directory_iterator(root / kind))
                if (entry.is_regular_file() && entry.path().filename() != ".keep")
                    files.push_back(entry.path());
    return files;
}

// Runs each input in a child, so a crash fails the case instead of ending the
// suite: every seed must give seedResult, every kept crasher seedResult or a
// text starting with refusal.
inline void expectFuzzInputsHandled(const std::string& target,
                                    const std::function<std::string(const std::filesystem::path&)>& run,
                                    const std::string& seedResult, const std::string& refusal) {
    const auto seeds = fuzzInputs(target, "seeds");
    ASSERT_FALSE(seeds.empty());
    for (const auto& file : seeds)
        EXPECT_EQ(runInChild([&] { return run(file); }).said, seedResult) << file;
    for (const auto& file : fuzzInputs(target, "regressions")) {
        const auto said = runInChild([&] { return run(file); }).said;
        EXPECT_TRUE(said == seedResult || said.rfind(refusal, 0) == 0) << file << ": " << said;
    }
}

} // namespace TestSupport
