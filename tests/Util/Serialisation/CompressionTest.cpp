/*
 * Checks two compressed formats: a zlib block behind a four-byte length, made by compress and read
 * by decompress, and gzip images, made by gzip and read by gunzip. The tests build repeatable
 * data, send it both ways, then damage good output one way at a time and compare the error text.
 * The last two hand files to the gzip and python3 commands, which shows that the output is
 * standard and not just readable by its own reader.
 */
#include "Support/TempFolder.h"
#include "Util/Exception.h"
#include "Util/Serialisation/Compression.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

using namespace Util::Serialisation;
using Bytes = std::vector<uint8_t>;

// One byte in seven is random and the others rise slowly, so the data compresses but not to almost
// nothing. The same length and seed give the same bytes everywhere, as the standard fixes the
// output of mt19937.
Bytes sample(size_t length, unsigned seed = 1) {
    std::mt19937 random(seed);
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(i % 7 == 0 ? random() : i / 13);
    return bytes;
}

// The capacity is four bytes more than the data, so a reader that took the capacity for the length
// would fail. The position is left at the end of the data, so gzip and gunzip must not start from
// it.
Buffer bufferOf(const Bytes& bytes) {
    Buffer buffer(bytes.size() + 4);
    buffer.writeBytes(bytes.data(), bytes.size());
    return buffer;
}

Bytes bytesOf(const Buffer& buffer) { return Bytes(buffer.data(), buffer.data() + buffer.getSize()); }

// Zero means the shell ran the command and it succeeded, so a missing tool gives false.
bool haveCommand(const char* check) { return std::system(check) == 0; }

// Other exception types pass through and fail the test, so callers check the type as well as the
// text.
std::string decompressionError(const std::function<void()>& action) {
    try {
        action();
    } catch (const DecompressionException& error) {
        return error.what();
    }
    return "no error";
}

TEST(Crc32, GivesTheCheckValue) {
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32("", 0), 0u);
}

TEST(Compress, PrefixesTheLengthLittleEndianAndRoundTrips) {
    const Bytes data = sample(1000);
    const auto block = compress(data.data(), data.size());
    ASSERT_GT(block.length, 6u);
    // 1000 is 0x03E8, so low byte first it is E8 03 00 00.
    EXPECT_EQ(Bytes(block.data.get(), block.data.get() + 4), (Bytes{0xE8, 0x03, 0x00, 0x00}));
    EXPECT_EQ(block.data[4], 0x78); // a zlib header follows

    const auto back = decompress(block.data.get(), block.length);
    ASSERT_EQ(back.length, 1000u);
    EXPECT_EQ(Bytes(back.data.get(), back.data.get() + back.length), data);

    // Null with length 0 is valid input and still gives a block that can be decompressed.
    const auto empty = compress(nullptr, 0);
    EXPECT_EQ(decompress(empty.data.get(), empty.length).length, 0u);
}

struct BlockDamage {
    const char* name;
    std::function<void(Bytes&)> damage;
};

TEST(Decompress, RefusesDamagedBlocks) {
    const Bytes data = sample(5000);
    const auto block = compress(data.data(), data.size());
    const Bytes good(block.data.get(), block.data.get() + block.length);
    // 5000 is 0x1388, stored as 88 13 00 00. A last byte of 0x7F claims about 2 GiB, and changing
    // the first by one claims 5001 or 4999. A wrong length must be refused in either direction,
    // even when the stream behind it is intact.
    const std::vector<BlockDamage> cases{
        {"TooShortForThePrefix", [](Bytes& b) { b.resize(3); }},
        {"Truncated", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"StatedLengthHuge", [](Bytes& b) { b[3] = 0x7F; }},
        {"StatedLengthAllOnes", [](Bytes& b) { b[0] = b[1] = b[2] = b[3] = 0xFF; }},
        {"StatedLengthLonger", [](Bytes& b) { b[0] += 1; }},
        {"StatedLengthShorter", [](Bytes& b) { b[0] -= 1; }},
        {"CorruptStream", [](Bytes& b) { b[b.size() / 2] ^= 0x55; b[b.size() / 2 + 1] ^= 0xAA; }},
        {"BadChecksum", [](Bytes& b) { b.back() ^= 1; }},
    };
    for (const auto& c : cases) {
        Bytes damaged = good;
        c.damage(damaged);
        EXPECT_EQ(decompressionError([&] { decompress(damaged.data(), damaged.size()); }), "could not decompress")
            << c.name;
    }
}

TEST(Gzip, WritesTheFixedHeaderAndTheTrailer) {
    Buffer empty(4);
    const Buffer image = gzip(empty);
    const Bytes bytes = bytesOf(image);
    // Ten header bytes and eight trailer bytes are the least around any deflate data.
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), (Bytes{0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}));
    // The trailer holds the CRC and the length, both zero for empty input.
    EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), Bytes(8, 0x00));
    Buffer again(bytes.size());
    again.writeBytes(bytes.data(), bytes.size());
    EXPECT_EQ(gunzip(again).getSize(), 0u);

    const Bytes data = sample(300);
    Buffer input = bufferOf(data);
    const Bytes framed = bytesOf(gzip(input));
    const uint32_t crc = crc32(data.data(), data.size());
    // After the CRC comes the length, low byte first: 300 is 0x012C, so 2C 01 00 00.
    EXPECT_EQ(Bytes(framed.end() - 8, framed.end()),
              (Bytes{uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24), 0x2C, 0x01, 0, 0}));
    // bufferOf left the position at the end; gzip leaves it at the start.
    EXPECT_EQ(input.getPosition(), 0u);
}

TEST(Gzip, RoundTripsAnyData) {
    for (size_t length : {size_t(1), size_t(17), size_t(4096), size_t(100000)}) {
        const Bytes data = sample(length, unsigned(length));
        Buffer input = bufferOf(data);
        Buffer image = gzip(input);
        const Buffer back = gunzip(image);
        EXPECT_EQ(bytesOf(back), data) << length;
        EXPECT_EQ(back.getPosition(), 0u);
    }
}

TEST(Gunzip, NamesWhatIsWrong) {
    const Bytes data = sample(2000);
    Buffer input = bufferOf(data);
    const Bytes good = bytesOf(gzip(input));
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* message;
    };
    // The image ends with four CRC bytes and four length bytes, so size - 8 hits the CRC, size - 4
    // the lowest length byte and size - 1 the highest. 17 bytes are one short of a header and a
    // trailer.
    const std::vector<Case> cases{
        {"WrongSignature", [](Bytes& b) { b[0] = 0x1E; }, "wrong gzip signature"},
        {"WrongSecondByte", [](Bytes& b) { b[1] = 0x00; }, "wrong gzip signature"},
        {"BadCrc", [](Bytes& b) { b[b.size() - 8] ^= 1; }, "CRC does not match"},
        {"TooShort", [](Bytes& b) { b.resize(17); }, "could not decompress"},
        {"StatedLengthHuge", [](Bytes& b) { b[b.size() - 1] = 0x7F; }, "could not decompress"},
        {"StatedLengthWrong", [](Bytes& b) { b[b.size() - 4] += 1; }, "could not decompress"},
        {"Truncated", [](Bytes& b) { b.erase(b.begin() + 20, b.begin() + 60); }, "could not decompress"},
        {"OptionalNameField",
         [](Bytes& b) {
             // Bit 3 of the flags byte announces a file name, inserted here as a zero-terminated
             // string after the ten header bytes. That is valid gzip, but gunzip takes no optional
             // fields.
             b[3] = 0x08;
             b.insert(b.begin() + 10, {'x', '.', 'n', 'b', 't', 0});
         },
         "could not decompress"},
    };
    for (const auto& c : cases) {
        Bytes damaged = good;
        c.damage(damaged);
        Buffer buffer = bufferOf(damaged);
        EXPECT_EQ(decompressionError([&] { gunzip(buffer); }), c.message) << c.name;
    }
    // Any one changed byte of the deflate data is caught one way or the other.
    for (size_t at = 10; at < good.size() - 8; at += 97) {
        Bytes damaged = good;
        damaged[at] ^= 0x10;
        Buffer buffer = bufferOf(damaged);
        const auto message = decompressionError([&] { gunzip(buffer); });
        // A change that breaks the stream or its length gives the first error; one that still
        // decodes to the right length is left for the CRC to catch.
        EXPECT_TRUE(message == "could not decompress" || message == "CRC does not match") << at << ": " << message;
    }
}

TEST(Gzip, OtherToolsAcceptWhatWeWriteAndWeReadWhatTheyWrite) {
    if (!haveCommand("gzip --version >/dev/null 2>&1"))
        GTEST_SKIP() << "gzip is not installed";
    TempFolder folder;
    const Bytes data = sample(70000);
    Buffer input = bufferOf(data);
    gzip(input).save(folder / "ours.gz");
    EXPECT_EQ(std::system(("gzip -t '" + (folder / "ours.gz").string() + "'").c_str()), 0);

    bufferOf(data).save(folder / "plain");
    // -n leaves out the file name, an optional field that gunzip would refuse. -c writes to
    // standard output, which the shell redirects into the file.
    ASSERT_EQ(std::system(("gzip -n -c '" + (folder / "plain").string() + "' > '" + (folder / "theirs.gz").string() + "'")
                              .c_str()),
              0);
    Buffer theirs(folder / "theirs.gz");
    EXPECT_EQ(bytesOf(gunzip(theirs)), data);
}

TEST(Gzip, PythonsZlibAcceptsWhatWeWrite) {
    if (!haveCommand("python3 -c 'import zlib' >/dev/null 2>&1"))
        GTEST_SKIP() << "python3 is not installed";
    TempFolder folder;
    const Bytes data = sample(50000);
    Buffer input = bufferOf(data);
    gzip(input).save(folder / "ours.gz");
    const auto block = compress(data.data(), data.size());
    // compress returns a bare block, so it is copied into a Buffer to be saved.
    Buffer prefixed(block.length);
    prefixed.writeBytes(block.data.get(), block.length);
    prefixed.save(folder / "ours.block");
    bufferOf(data).save(folder / "plain");
    // 16 + 15 tells zlib to expect gzip framing with the largest window. The block is checked in
    // two parts because zlib does not know the four length bytes in front of it.
    const std::string script =
        "import sys, zlib\n"
        "folder = sys.argv[1]\n"
        "plain = open(folder + '/plain', 'rb').read()\n"
        "gz = open(folder + '/ours.gz', 'rb').read()\n"
        "block = open(folder + '/ours.block', 'rb').read()\n"
        "assert zlib.decompress(gz, 16 + 15) == plain\n"
        "assert int.from_bytes(block[:4], 'little') == len(plain)\n"
        "assert zlib.decompress(block[4:]) == plain\n";
    // The unnamed stream closes here, so the script is complete before python3 reads it.
    std::ofstream(folder / "check.py") << script;
    EXPECT_EQ(std::system(("python3 '" + (folder / "check.py").string() + "' '" + folder.path().string() + "'").c_str()),
              0);
}

} // namespace
