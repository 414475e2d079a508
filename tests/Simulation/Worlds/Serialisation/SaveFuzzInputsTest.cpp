// The saves and objects files the fuzz targets were seeded with or once went
// wrong on, each read in a child of its own: the header read and the full
// read give one answer, damaged files are refused with a message, and no
// file makes a reader take more memory than a bounded multiple of its size.
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Serialise.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Support/FuzzInputs.h"
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace Saves = Simulation::Worlds::Serialisation;
namespace NBT = Util::Serialisation::NBT;

// What a reader may hold for n bytes of input: the tree's budget, each layer
// inflated at most deflate's largest ratio of its bytes, and a fixed
// allowance for the process's own growth in the child.
std::uint64_t memoryBound(std::uint64_t bytes) {
    return bytes * (NBT::Parser::memoryPerInputByte + 1032) + NBT::Parser::memoryAllowance + (std::uint64_t(48) << 20);
}

std::string describe(const Saves::SaveFile& file) {
    return std::to_string(file.world.dimensions.x) + "x" + std::to_string(file.world.dimensions.y) + " " +
           file.world.name;
}

// "read" when both reads take the file and agree on what they both show,
// "refused: " and the reason when the structure is refused by both, or the
// header reads and only the layers fail the full read.
std::string readSave(const std::filesystem::path& file) {
    std::string header;
    try {
        header = describe(Saves::load(file, Saves::ReadMode::HeaderOnly));
    } catch (const ::Exception& error) {
        try {
            Saves::load(file, Saves::ReadMode::Full);
        } catch (const ::Exception&) {
            return std::string("refused: ") + error.what();
        }
        return "the list refuses what the load takes";
    }
    try {
        const auto full = Saves::load(file, Saves::ReadMode::Full);
        return describe(full) == header ? "read" : "the list and the load disagree: " + header + " / " + describe(full);
    } catch (const ::Exception& error) {
        return std::string("refused: ") + error.what();
    }
}

TEST(SaveFuzzInputs, EachSaveGetsOneAnswerWithinItsMemory) {
    TestSupport::expectFuzzInputsHandled("SaveLoad", readSave, "read", "refused: ");
    for (const char* kind : {"seeds", "regressions"})
        for (const auto& file : TestSupport::fuzzInputs("SaveLoad", kind)) {
            const auto outcome = TestSupport::runInChild([&] { return readSave(file); });
            if (TestSupport::peakMemoryMeaningful)
                EXPECT_LE(outcome.peakGrowthBytes, memoryBound(std::filesystem::file_size(file))) << file;
        }
}

// The cases kept for what they once did, each with its answer.
TEST(SaveFuzzInputs, KeptDamagedSavesAreRefusedForWhatTheyAre) {
    const struct {
        const char* file;
        const char* said;
    } cases[] = {
        {"claims-8192-holds-no-layers.dhs", "refused: The world data holds no land heights: the save is damaged"},
        {"claims-2048-land-of-4x3.dhs", "refused: Could not decompress landHeights, decompressed size 48 does not "
                                        "match expected 16777216"},
        {"cut-inside-the-record.dhs", "refused: file did not contain enough bytes"},
        {"cut-before-the-last-end.dhs", "refused: file did not contain enough bytes: the data ends inside a compound"},
        {"config-twice.dhs", "read"},
        {"config-twice-second-without-size.dhs", "refused: Failed to parse config: missing dimensions"},
        {"layer-longer-than-the-file.dhs", "refused: file did not contain enough bytes"},
    };
    const auto folder = std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "fuzz" / "SaveLoad" / "regressions";
    for (const auto& c : cases)
        EXPECT_EQ(TestSupport::runInChild([&] { return readSave(folder / c.file); }).said, c.said) << c.file;
    // The later configuration is the one both reads take.
    EXPECT_EQ(Saves::load(folder / "config-twice.dhs", Saves::ReadMode::HeaderOnly).world.name, "Second");
    EXPECT_EQ(Saves::load(folder / "config-twice.dhs").world.name, "Second");
}

std::string readObjects(const std::filesystem::path& file) {
    try {
        Util::Serialisation::FileStream stream(file);
        auto tags = NBT::Parser().readTags(stream);
        if (tags.size() != 1)
            return "refused: not one root";
        Simulation::Objects::deserialise(NBT::cast<NBT::TagCompound>(*tags[0]));
        return "read";
    } catch (const ::Exception& error) {
        return std::string("refused: ") + error.what();
    }
}

// An entity index near the registry's limit in a few hundred bytes once made
// the reader grow its tables by more than a gigabyte.
TEST(ObjectsFuzzInputs, EachObjectsFileIsReadOrRefusedWithinItsMemory) {
    TestSupport::expectFuzzInputsHandled("ObjectsForm", readObjects, "read", "refused: ");
    for (const char* kind : {"seeds", "regressions"})
        for (const auto& file : TestSupport::fuzzInputs("ObjectsForm", kind)) {
            const auto outcome = TestSupport::runInChild([&] { return readObjects(file); });
            if (TestSupport::peakMemoryMeaningful)
                EXPECT_LE(outcome.peakGrowthBytes, std::filesystem::file_size(file) * 256 * 96 + (std::uint64_t(48) << 20))
                    << file;
        }
    const auto near = std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "fuzz" / "ObjectsForm" / "regressions" /
                      "entity-index-near-the-limit.nbt";
    const std::string said = readObjects(near);
    EXPECT_EQ(said.rfind("refused: Entity", 0), 0u) << said;
    EXPECT_NE(said.find("lies past"), std::string::npos) << said;
}

} // namespace
