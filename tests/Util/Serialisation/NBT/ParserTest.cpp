/*
 * Feeds hand-built bytes to the NBT parser and checks either the tree that comes back or the error
 * that is thrown. Damaged input goes through one parameterised test that looks for a piece of the
 * error text, while the later tests cover nesting, early stops and the single root a file must
 * have. Most inputs are joined from small byte runs: a type byte, a name, then the payload. The
 * file test alone goes through the disk.
 */
#include "NbtSupport.h"
#include "Support/TempFolder.h"
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace Util::Serialisation::NBT;
using NbtSupport::Bytes;
using NbtSupport::parsed;

// The left side is taken by value, so shared pieces such as the name constant are copied and stay
// unchanged when a case is built from them.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes repeated(const Bytes& part, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i)
        out = out + part;
    return out;
}

struct DamageCase {
    const char* name;
    Bytes bytes;
    // A fragment to be found anywhere in the error text, so the parser may put more words around
    // it.
    const char* message;
};

// GoogleTest finds this overload by argument type and prints the case name in place of a dump of
// the struct.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedNbt : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedNbt, IsAParseErrorWithItsMessage) {
    const auto& c = GetParam();
    try {
        parsed(c.bytes);
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below never sees it.
        FAIL() << "no error";
    } catch (const ::ParseError& error) {
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
}

// Two length bytes, high byte first, then the letter: 0x00 0x01 is a length of one.
const Bytes named{0x00, 0x01, 0x61}; // the name "a"

// The huge counts must fail without the data to back them. HugeByteArray claims 2147483647 bytes
// and brings two. HugeLongArray claims 0x10000000 longs, which at eight bytes each is 2147483648
// bytes, one more than a signed 32-bit size can hold. The negative counts are -1, the lowest
// 32-bit value and -2. TruncatedString claims 65535 bytes and brings one. In ListsTooDeep each
// five-byte group names lists as its element type with a count of one, so every group opens one
// more level.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedNbt,
    ::testing::Values(
        DamageCase{"TruncatedInt", Bytes{0x03} + named + Bytes{0x00, 0x00}, "file did not contain enough bytes"},
        DamageCase{"TruncatedName", Bytes{0x01, 0xFF, 0xFF, 0x61}, "file did not contain enough bytes"},
        DamageCase{"TruncatedString", Bytes{0x08} + named + Bytes{0xFF, 0xFF, 0x41}, "file did not contain enough bytes"},
        DamageCase{"BadTagId", Bytes{0x0D} + named, "not supported"},
        DamageCase{"BadListElementId", Bytes{0x09} + named + Bytes{0x0D, 0, 0, 0, 1, 0}, "not supported"},
        DamageCase{"NegativeByteArray", Bytes{0x07} + named + Bytes{0xFF, 0xFF, 0xFF, 0xFF}, "negative count"},
        DamageCase{"NegativeList", Bytes{0x09} + named + Bytes{0x01, 0x80, 0, 0, 0}, "negative count"},
        DamageCase{"NegativeIntArray", Bytes{0x0B} + named + Bytes{0xFF, 0xFF, 0xFF, 0xFE}, "negative count"},
        DamageCase{"HugeByteArray", Bytes{0x07} + named + Bytes{0x7F, 0xFF, 0xFF, 0xFF, 1, 2},
                   "file did not contain enough bytes"},
        DamageCase{"HugeIntList", Bytes{0x09} + named + Bytes{0x03, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
                   "file did not contain enough bytes"},
        DamageCase{"HugeListOfEnds", Bytes{0x09} + named + Bytes{0x00, 0x7F, 0xFF, 0xFF, 0xFF},
                   "too many empty elements in NBT lists"},
        // Ends take no bytes: a hundred and thirty bytes asking for a quarter
        // of a million tags outgrow what their size allows.
        DamageCase{"ManyListsOfEnds",
                   Bytes{0x0A} + named + repeated(Bytes{0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00}, 16),
                   "NBT data needs more memory than its size justifies"},
        DamageCase{"HugeLongArray", Bytes{0x0C} + named + Bytes{0x10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},
                   "file did not contain enough bytes"},
        DamageCase{"ListsTooDeep", Bytes{0x09} + named + repeated(Bytes{0x09, 0, 0, 0, 1}, 600),
                   "nested too deeply"},
        DamageCase{"CompoundsTooDeep", Bytes{0x0A} + named + repeated(Bytes{0x0A, 0x00, 0x00}, 600),
                   "nested too deeply"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NbtParser, NestingUpToTheBoundIsRead) {
    // The root and maxDepth - 1 unnamed compounds inside it make exactly maxDepth levels, and one
    // zero byte closes each of them. The parentheses around the last part matter: they ask for a
    // count of equal bytes, where braces would list two elements.
    const Bytes bytes = Bytes{0x0A} + named + repeated(Bytes{0x0A, 0x00, 0x00}, Parser::maxDepth - 1) +
                        Bytes(size_t(Parser::maxDepth), 0x00);
    auto tags = parsed(bytes);
    ASSERT_EQ(tags.size(), 1u);
}

// The end of the data closes nothing: a compound still open when the data
// ends is a file cut short, however whole its children so far look.
TEST(NbtParser, DataEndingInsideACompoundIsTruncated) {
    // A byte tag named "b" with the value 5, complete in itself, so only the compounds around it
    // can be at fault.
    const Bytes child{0x01, 0x00, 0x01, 0x62, 0x05};
    const struct {
        const char* what;
        Bytes bytes;
        bool whole;
    } cases[] = {
        {"closed", Bytes{0x0A} + named + child + Bytes{0x00}, true},
        {"missing its closing byte", Bytes{0x0A} + named + child, false},
        {"an inner compound open", Bytes{0x0A} + named + Bytes{0x0A, 0x00, 0x01, 0x63} + child + Bytes{0x00}, false},
        {"nothing after its name", Bytes{0x0A} + named, false},
    };
    for (const auto& c : cases) {
        if (c.whole) {
            auto tags = parsed(c.bytes);
            ASSERT_EQ(tags.size(), 1u) << c.what;
            EXPECT_EQ(cast<TagByte>(*cast<TagCompound>(*tags[0]).children[0]).value, 5) << c.what;
        } else {
            // With an inner compound open, the one end byte closes "c" and leaves the root open,
            // so a closing byte at the very end of the data does not prove that the file is whole.
            EXPECT_THROW(parsed(c.bytes), ::ParseError) << c.what;
        }
    }
}

TEST(NbtParser, ATopLevelEndByteStopsTheReading) {
    // Two byte tags with an end byte between them. The first is returned, the end byte is not
    // returned as a tag, and the second, with the value 8, is never reached.
    auto tags = parsed(Bytes{0x01} + named + Bytes{0x07, 0x00, 0x01} + named + Bytes{0x08});
    ASSERT_EQ(tags.size(), 1u);
}

TEST(NbtParser, ListsOfEndsAndEmptyListsKeepTheirElementType) {
    // List "b" holds three ends, which take no payload bytes, so its count is directly followed by
    // the next tag. List "c" is empty but declares bytes as its elements. The last zero closes the
    // root.
    auto tags = parsed(Bytes{0x0A} + named + Bytes{0x09, 0x00, 0x01, 0x62, 0x00, 0, 0, 0, 3} +
                       Bytes{0x09, 0x00, 0x01, 0x63, 0x01, 0, 0, 0, 0, 0x00});
    const auto& root = cast<TagCompound>(*tags[0]);
    ASSERT_EQ(root.children.size(), 2u);
    const auto& ends = cast<TagList>(*root.children[0]);
    EXPECT_EQ(ends.children.size(), 3u);
    EXPECT_EQ(ends.children[0]->typeId, TagEndId);
    EXPECT_EQ(cast<TagList>(*root.children[1]).elementTypeId, TagByteId);
    EXPECT_TRUE(cast<TagList>(*root.children[1]).children.empty());
}

TEST(NbtParser, StopsBeforeTheStopName) {
    auto root = std::make_unique<TagCompound>("save");
    root->children.push_back(std::make_unique<TagInt>("version", 3));
    auto inner = std::make_unique<TagCompound>("header");
    inner->children.push_back(std::make_unique<TagString>("title", "x"));
    inner->children.push_back(std::make_unique<TagByteArray>("worldData", std::vector<uint8_t>(100, 1)));
    inner->children.push_back(std::make_unique<TagInt>("after", 1));
    root->children.push_back(std::move(inner));
    root->children.push_back(std::make_unique<TagInt>("later", 2));

    // The stop name sits two levels down, yet it ends the reading at every level: "after" is
    // missing from the header and "later" from the root. The compounds still open at that point
    // are returned with what they have so far, unlike those in data that simply runs out.
    auto tags = parsed(NbtSupport::written(*root), "worldData");
    ASSERT_EQ(tags.size(), 1u);
    const auto& save = cast<TagCompound>(*tags[0]);
    ASSERT_EQ(save.children.size(), 2u);
    const auto& header = cast<TagCompound>(*save.children[1]);
    ASSERT_EQ(header.children.size(), 1u);
    EXPECT_EQ(header.children[0]->name, "title");
}

TEST(NbtParser, ParseFileWantsExactlyOneRoot) {
    TempFolder folder;
    const Bytes one = Bytes{0x0A} + named + Bytes{0x00};
    // No root at all and two roots are both refused, with the same message.
    for (const Bytes& content : {Bytes{}, one + one}) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is parsed.
        std::ofstream(folder / "file.nbt", std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
        try {
            parseFile(folder / "file.nbt");
            FAIL();
        } catch (const FileNotLoadable& error) {
            EXPECT_NE(std::string(error.what()).find("Parsing NBT file failed- should have one root tag"),
                      std::string::npos);
        }
    }
    EXPECT_THROW(parseFile(folder / "missing.nbt"), FileNotLoadable);
    // Opening for output truncates the file, so the two roots left by the loop are replaced by
    // one.
    std::ofstream(folder / "file.nbt", std::ios::binary)
        .write(reinterpret_cast<const char*>(one.data()), std::streamsize(one.size()));
    EXPECT_EQ(parseFile(folder / "file.nbt")->name, "a");
}

} // namespace
