/*
 * Fixes the byte layout, growth and errors of the serialisation classes. Buffer writes and reads
 * in memory and can be saved to or loaded from a file, FileStream reads from a file, a block or a
 * Buffer it takes over, and memory_istream offers a standard stream over a block it owns. Buffer
 * reads and writes share one position, so a test seeks back to 0 before reading what it wrote.
 */
#include "Platform/Files/AtomicFile.h"
#include "Support/TempFolder.h"
#include "Util/Exception.h"
#include "Util/Serialisation/Buffer.h"
#include "Util/Serialisation/FileStream.h"
#include "Util/Serialisation/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {

using Util::Serialisation::Buffer;
using Util::Serialisation::FileStream;

// Copies the used part, getSize() bytes, and not the whole capacity.
std::vector<uint8_t> bytesOf(const Buffer& buffer) {
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.getSize());
}

TEST(Buffer, WritesNumbersMostSignificantByteFirst) {
    Buffer buffer(64);
    buffer.writeInt(0x01020304);
    buffer.writeInt(0x01020304, true);
    buffer.writeShort(0x0102);
    buffer.writeByte(0xAB);
    buffer.writeLong(0x0102030405060708);
    buffer.writeFloat(1.0f);
    buffer.writeDouble(-2.0);
    // The flagged writeInt gives 4 3 2 1. As IEEE 754 values, 1.0f is 3F 80 00 00 and -2.0 is C0
    // followed by seven zero bytes.
    EXPECT_EQ(bytesOf(buffer), (std::vector<uint8_t>{1, 2, 3, 4, 4, 3, 2, 1, 1, 2, 0xAB, 1, 2, 3, 4, 5, 6, 7, 8,
                                                     0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Buffer, GrowsByDoubling) {
    Buffer small(4);
    small.seek(2);
    // Four bytes at position 2 need 6, so the capacity doubles once from 4 to 8, while the size is
    // the end of the write, 6.
    small.writeInt(7);
    EXPECT_EQ(small.getCapacity(), 8u);
    EXPECT_EQ(small.getSize(), 6u);

    Buffer wide(4);
    const char twenty[20] = "0123456789abcdefghi";
    // One write may double several times: 4 becomes 8, 16 and then 32 before 20 bytes fit.
    wide.writeBytes(twenty, 20);
    EXPECT_EQ(wide.getCapacity(), 32u);
    EXPECT_EQ(std::memcmp(wide.data(), twenty, 20), 0);

    // Doubling zero gives zero, so growth from an empty buffer needs a case of its own.
    Buffer empty(0);
    empty.writeInt(5);
    EXPECT_EQ(empty.getSize(), 4u);
}

TEST(Buffer, SeekPastTheEndSavesZeros) {
    TempFolder folder;
    Buffer buffer(4096);
    buffer.writeString("0123456789");
    // Seeking past the written end raises the size. Bytes 10 to 99 were not written and must be
    // saved as zeros, not as leftover memory.
    buffer.seek(100);
    EXPECT_EQ(buffer.getSize(), 100u);
    buffer.save(folder / "out.bin");

    Buffer back(folder / "out.bin");
    ASSERT_EQ(back.getSize(), 100u);
    EXPECT_EQ(back.readString(10), "0123456789");
    for (int i = 10; i < 100; ++i)
        EXPECT_EQ(back.readByte(), 0);
    // Saving goes through a temporary file, and none may stay beside the target.
    EXPECT_TRUE(Files::strayTemporaries(folder / "out.bin").empty());
}

TEST(Buffer, ReadsBackWhatItWrote) {
    Buffer buffer(8);
    // The 4 + 4 + 1 bytes exceed the capacity of 8, so the values must also survive a growth.
    buffer.writeInt(-5);
    buffer.writeInt(77, true);
    buffer.writeByte(9);
    buffer.seek(0);
    EXPECT_EQ(buffer.readInt(), -5);
    EXPECT_EQ(buffer.readInt(true), 77);
    EXPECT_EQ(buffer.readByte(), 9);
    // Reading ends at the size, 9, although the doubled capacity is 16.
    EXPECT_THROW(buffer.readByte(), ParseError);
    EXPECT_THROW(buffer.readString(1), ParseError);
}

TEST(Buffer, FilesThatCannotBeOpenedAreNotLoadable) {
    TempFolder folder;
    EXPECT_THROW(Buffer(folder / "missing"), FileNotLoadable);
    EXPECT_THROW(FileStream(folder / "missing"), FileNotLoadable);
    Buffer buffer(4);
    try {
        buffer.save(folder / "no" / "such" / "folder");
        FAIL();
    } catch (const FileNotLoadable& error) {
        EXPECT_NE(std::string(error.what()).find("could not be written: could not create a temporary file"),
                  std::string::npos)
            << error.what();
    }
    // Creates an empty file and closes it at once; loading it is not an error.
    std::ofstream(folder / "empty", std::ios::binary);
    Buffer empty(folder / "empty");
    EXPECT_EQ(empty.getCapacity(), 0u);
    EXPECT_EQ(empty.getSize(), 0u);
}

TEST(Buffer, SaveReplacesTheOldFileWhole) {
    TempFolder folder;
    Buffer longer(64);
    longer.writeString("a much longer old content");
    longer.save(folder / "file");
    Buffer shorter(4);
    shorter.writeString("new");
    shorter.save(folder / "file");
    EXPECT_EQ(Buffer(folder / "file").readString(3), "new");
    // The new content has 3 bytes and the old one 25, so a leftover tail would show in the file
    // size.
    EXPECT_EQ(std::filesystem::file_size(folder / "file"), 3u);
}

TEST(FileStream, ReadsBigEndianNumbersAndStopsAtTheEnd) {
    Buffer buffer(5);
    buffer.writeInt(0x01020304);
    buffer.writeByte(9);
    // The stream takes ownership of its block, so it gets a copy and the buffer stays usable for
    // the second stream below.
    auto copy = std::unique_ptr<uint8_t[]>(new uint8_t[5]);
    std::memcpy(copy.get(), buffer.data(), 5);

    FileStream stream(std::move(copy), 5);
    EXPECT_EQ(stream.readInt(), 0x01020304);
    EXPECT_TRUE(stream.hasMore());
    FileStream again(std::move(buffer));
    // Leaves one byte of five, too few for another int, so the next read must throw instead of
    // returning part of a number.
    again.readInt();
    EXPECT_THROW(again.readInt(), ParseError);

    EXPECT_EQ(stream.readByte(), 9);
    EXPECT_FALSE(stream.hasMore());
    EXPECT_THROW(stream.readByte(), ParseError);
    EXPECT_THROW(stream.readString(1000000000), ParseError);
}

TEST(FileStream, OverABufferOffersItsWholeCapacity) {
    Buffer buffer(16);
    buffer.writeShort(0x0102);
    FileStream stream(std::move(buffer));
    // The stream ends at the capacity, 16, and not after the 2 written bytes; the other 14 read as
    // zeros.
    EXPECT_EQ(stream.getSize(), 16u);
    EXPECT_EQ(stream.readShort(), 0x0102);
    EXPECT_EQ(stream.readString(14), std::string(14, '\0'));
}

TEST(FileStream, ReadsAFile) {
    TempFolder folder;
    Buffer buffer(32);
    buffer.writeLong(-2);
    buffer.writeDouble(0.5);
    buffer.writeFloat(3.0f);
    buffer.writeString("end");
    buffer.save(folder / "numbers");
    FileStream stream(folder / "numbers");
    // 8 + 8 + 4 + 3 = 23: the file holds the written size, not the capacity of 32.
    EXPECT_EQ(stream.getSize(), 23u);
    EXPECT_EQ(stream.readLong(), -2);
    EXPECT_EQ(stream.readDouble(), 0.5);
    EXPECT_EQ(stream.readFloat(), 3.0f);
    EXPECT_EQ(stream.readString(3), "end");
    EXPECT_FALSE(stream.hasMore());
}

TEST(ReverseBytes, RefusesAnOddCount) {
    uint8_t bytes[3] = {1, 2, 3};
    // A single byte has nothing to swap, so this odd count is accepted; 3 is refused.
    Util::Serialisation::reverseBytes(bytes, 1);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_THROW(Util::Serialisation::reverseBytes(bytes, 3), Exception);
}

} // namespace

namespace {

TEST(MemoryStream, SeeksInsideTheBlockOnly) {
    auto block = std::unique_ptr<uint8_t[]>(new uint8_t[4]{10, 11, 12, 13});
    Util::Serialisation::memory_istream stream(std::move(block), 4);
    stream.seekg(2);
    EXPECT_EQ(stream.get(), 12);
    stream.seekg(-1, std::ios::end);
    EXPECT_EQ(stream.get(), 13);
    // The last get left the position at 4, so two back is index 2, the byte 12.
    stream.seekg(-2, std::ios::cur);
    EXPECT_EQ(stream.get(), 12);
    stream.seekg(5);
    EXPECT_TRUE(stream.fail());
}

} // namespace
