// Small crafted files that once made the readers allocate gigabytes or return
// part of their data as if it were all: each now gives its clear error, or its
// correct result, while the reading process stays small.
#include "Support/PeakMemory.h"
#include "Util/Exception.h"
#include "Util/Serialisation/Compression.h"
#include "Util/Serialisation/NBT/Parser.h"
#include "NBT/NbtSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using namespace Util::Serialisation;
using Bytes = std::vector<uint8_t>;

constexpr uint64_t MiB = uint64_t(1) << 20;

Bytes noise(size_t length) {
    std::mt19937 random(7);
    Bytes bytes(length);
    for (auto& byte : bytes)
        byte = uint8_t(random());
    return bytes;
}

Bytes gzipped(const Bytes& data) {
    Buffer input(data.size() + 4);
    input.writeBytes(data.data(), data.size());
    Buffer output = gzip(input);
    return Bytes(output.data(), output.data() + output.getSize());
}

void putLittleEndian(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// What gunzip makes of the bytes: the size it produced, or its error.
std::string gunzipped(const Bytes& bytes, uint64_t largestOutput = gunzipDefaultLimit) {
    Buffer input(bytes.size() + 4);
    input.writeBytes(bytes.data(), bytes.size());
    return "size " + std::to_string(gunzip(input, largestOutput).getSize());
}

std::string nbtParsed(const Bytes& bytes) {
    return std::to_string(NbtSupport::parsed(bytes).size()) + " tags";
}

// A root compound holding one list of the given element type and count,
// followed by the elements' bytes.
Bytes nbtList(uint8_t elementType, int32_t count, const Bytes& elements) {
    Bytes bytes = {10, 0, 1, 'r', 9, 0, 1, 'l', elementType};
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(uint32_t(count) >> shift));
    bytes.insert(bytes.end(), elements.begin(), elements.end());
    bytes.push_back(0);
    return bytes;
}

struct HostileCase {
    std::string name;
    std::function<std::string()> read;
    // The start of what the reader must say.
    std::string expected;
    uint64_t mostMemory;
};

TEST(HostileInput, CraftedFilesAreRefusedOrReadWithinTheirMeans) {
    const Bytes data = noise(2 * MiB);
    const Bytes image = gzipped(data);

    Bytes lyingTrailer = image;
    putLittleEndian(lyingTrailer, lyingTrailer.size() - 4, 0x80000000u);

    const Bytes zeros = gzipped(Bytes(32 * MiB, 0));
    Bytes truncated = gzipped(Bytes(16 * MiB, 0));
    truncated.resize(truncated.size() / 2);

    Bytes twoMembers = gzipped(Bytes{'a', 'b', 'c'});
    const Bytes second = gzipped(Bytes{'d', 'e', 'f'});
    twoMembers.insert(twoMembers.end(), second.begin(), second.end());

    Bytes trailingByte = gzipped(Bytes{'a', 'b', 'c'});
    trailingByte.push_back(0);

    // Half a million empty compounds, one byte each on the wire and a hundred
    // in memory.
    const int32_t compounds = 512 * 1024;
    const Bytes emptyCompounds = nbtList(10, compounds, Bytes(size_t(compounds), 0));

    const std::vector<HostileCase> cases = {
        {"gzip whose trailer claims 2 GiB", [&] { return gunzipped(lyingTrailer); }, "error: could not decompress",
         32 * MiB},
        {"gzip cut off half way", [&] { return gunzipped(truncated); }, "error: could not decompress", 64 * MiB},
        {"two gzip members", [&] { return gunzipped(twoMembers); }, "error: could not decompress", 4 * MiB},
        {"a byte after the gzip trailer", [&] { return gunzipped(trailingByte); }, "error: could not decompress",
         4 * MiB},
        {"gzip larger than the caller takes", [&] { return gunzipped(zeros, 16 * MiB); },
         "error: gzip data larger than 16777216 bytes", 64 * MiB},
        {"gzip of 2 MiB read whole", [&] { return gunzipped(image); }, "size 2097152", 16 * MiB},
        {"gzip filling the caller's limit exactly", [&] { return gunzipped(image, data.size()); }, "size 2097152",
         16 * MiB},
        {"NBT list of half a million empty compounds", [&] { return nbtParsed(emptyCompounds); },
         "error: NBT data needs more memory than its size justifies", 64 * MiB},
        {"NBT list of a million ends", [&] { return nbtParsed(nbtList(0, 1 << 20, {})); },
         "error: too many empty elements in NBT lists", 4 * MiB},
        {"NBT list of a few ends", [&] { return nbtParsed(nbtList(0, 3, {})); }, "1 tags", 4 * MiB},
        {"NBT list of a thousand empty compounds", [&] { return nbtParsed(nbtList(10, 1000, Bytes(1000, 0))); },
         "1 tags", 4 * MiB},
    };
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        const auto outcome = TestSupport::runInChild(hostile.read);
        EXPECT_EQ(outcome.said.substr(0, hostile.expected.size()), hostile.expected) << outcome.said;
        if (TestSupport::peakMemoryMeaningful)
            EXPECT_LT(outcome.peakGrowthBytes, hostile.mostMemory);
    }
}

} // namespace
