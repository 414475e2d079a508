/*
 * Builds tag trees in code, writes them to bytes and reads them back through the parser. Some
 * tests compare the bytes with a literal layout, which pins the format itself; the round trips
 * write the parsed tree again and compare the two outputs, which catches any difference that
 * reaches the bytes. The last tests cover the helpers that turn vectors, sets and strings into
 * lists and back, including the errors for lists of the wrong shape.
 */
#include "NbtSupport.h"
#include "Support/TempFolder.h"
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Util::Serialisation::NBT;
using NbtSupport::Bytes;
using NbtSupport::parsed;
using NbtSupport::written;

// Returns the concrete type so that callers can fill the children before they move the compound
// into a parent.
std::unique_ptr<TagCompound> compound(std::string name) { return std::make_unique<TagCompound>(std::move(name)); }

TEST(NbtWriter, WritesTheWorkedExampleByteForByte) {
    auto root = compound("root");
    root->children.push_back(std::make_unique<TagInt>("action", 9));
    // In order: type 0x0A, name length 4, "root", then type 0x03, name length 6, "action", the
    // value 9 in four bytes with the high byte first, and the end byte of the compound. That is 7
    // + 9 + 4 + 1 = 21 bytes.
    const Bytes expected{0x0A, 0x00, 0x04, 0x72, 0x6F, 0x6F, 0x74, 0x03, 0x00, 0x06, 0x61,
                         0x63, 0x74, 0x69, 0x6F, 0x6E, 0x00, 0x00, 0x00, 0x09, 0x00};
    EXPECT_EQ(written(*root), expected);

    // Parses the literal and not the writer's output, so the reader is held to the same layout on
    // its own.
    auto tags = parsed(expected);
    ASSERT_EQ(tags.size(), 1u);
    auto& back = cast<TagCompound>(*tags[0]);
    EXPECT_EQ(back.name, "root");
    ASSERT_EQ(back.children.size(), 1u);
    EXPECT_EQ(back.children[0]->name, "action");
    EXPECT_EQ(cast<TagInt>(*back.children[0]).value, 9);
}

TEST(NbtWriter, EmptyCompoundsAndListsKeepTheirShape) {
    EXPECT_EQ(written(*compound("a")), (Bytes{0x0A, 0x00, 0x01, 0x61, 0x00}));
    // An empty name still takes its two length bytes; the third zero is the end byte.
    EXPECT_EQ(written(*compound("")), (Bytes{0x0A, 0x00, 0x00, 0x00}));
    const auto emptyInts = fromIntSet({}, "c");
    // The element type stays 0x03 with a count of zero, so a list with no children still says that
    // it is one of ints.
    const Bytes emptyList{0x09, 0x00, 0x01, 0x63, 0x03, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(written(*emptyInts), emptyList);
    auto tags = parsed(emptyList);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(cast<TagList>(*tags[0]).elementTypeId, TagIntId);
    EXPECT_TRUE(cast<TagList>(*tags[0]).children.empty());
}

TEST(NbtWriter, StaticByteArrayWritesAsAByteArray) {
    TagStaticByteArray<2048> fixed("blocks", 7);
    TagByteArray dynamic("blocks", std::vector<uint8_t>(2048, 7));
    // The fixed-size tag differs in memory only. Its bytes match those of the dynamic one, which
    // is why the parser returns a TagByteArray for it below.
    EXPECT_EQ(written(fixed), written(dynamic));
    auto tags = parsed(written(fixed));
    EXPECT_EQ(cast<TagByteArray>(*tags[0]).value, std::vector<uint8_t>(2048, 7));
}

TEST(NbtWriter, RefusesTextsTheLengthFieldCannotHold) {
    Util::Serialisation::Buffer buffer(4);
    // Text lengths take two bytes, so 65535 is the longest that fits. Cut down to that field,
    // 70000 would become 4464 and the reader would take the rest of the text for further tags.
    // Values and names are both checked.
    EXPECT_THROW(TagString("s", std::string(70000, 'x')).write(buffer), Util::Serialisation::Exception);
    EXPECT_THROW(TagInt(std::string(70000, 'x'), 1).write(buffer), Util::Serialisation::Exception);
}

TEST(NbtRoundTrip, EveryTagTypeReadsBackAsWritten) {
    auto root = compound("all");
    auto& c = root->children;
    // The integers sit at the ends of their ranges, where a wrong width or a lost sign would show.
    c.push_back(std::make_unique<TagByte>("byte", int8_t(-128)));
    c.push_back(std::make_unique<TagShort>("short", int16_t(-32768)));
    c.push_back(std::make_unique<TagInt>("int", std::numeric_limits<int32_t>::min()));
    c.push_back(std::make_unique<TagLong>("long", std::numeric_limits<int64_t>::max()));
    c.push_back(std::make_unique<TagFloat>("float", -0.15625f));
    c.push_back(std::make_unique<TagDouble>("double", 1e300));
    c.push_back(std::make_unique<TagByteArray>("bytes", std::vector<uint8_t>{0, 1, 255}));
    // The accented letter is two bytes in UTF-8, so the length written must count bytes and not
    // characters.
    c.push_back(std::make_unique<TagString>("string", "h\xC3\xA9llo"));
    // The empty string in the middle must keep its place and not be dropped or end the list.
    c.push_back(fromStrings({"a", "", "c"}, "list"));
    c.push_back(std::make_unique<TagIntArray>("ints", std::vector<int32_t>{-1, 0, 1 << 30}));
    // 1ll << 40 does not fit in 32 bits, so a long cut to its lower half would be read back as
    // zero.
    c.push_back(std::make_unique<TagLongArray>("longs", std::vector<int64_t>{-1, 1ll << 40}));
    auto inner = compound("inner");
    // A tag without a name starts with its type byte like any other, so its zero length must not
    // be mistaken for the end of the compound.
    inner->children.push_back(std::make_unique<TagString>("", "unnamed"));
    c.push_back(std::move(inner));

    const Bytes bytes = written(*root);
    // Writers size their buffer from this once, so it must be exact.
    EXPECT_EQ(root->encodedSize(), bytes.size());
    auto tags = parsed(bytes);
    ASSERT_EQ(tags.size(), 1u);
    // Comparing bytes covers names, types and order in one step; the checks below then look at the
    // values themselves, in case reader and writer share the same mistake.
    EXPECT_EQ(written(*tags[0]), bytes);

    // Children keep the order in which they were added, so each index below follows the push_back
    // calls above. A tag added in the middle shifts all later ones.
    const auto& back = cast<TagCompound>(*tags[0]).children;
    ASSERT_EQ(back.size(), 12u);
    EXPECT_EQ(cast<TagByte>(*back[0]).value, -128);
    EXPECT_EQ(cast<TagShort>(*back[1]).value, -32768);
    EXPECT_EQ(cast<TagInt>(*back[2]).value, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(cast<TagLong>(*back[3]).value, std::numeric_limits<int64_t>::max());
    // Exact comparison is right for the floating-point tags, since their bits are stored and
    // nothing is computed from them.
    EXPECT_EQ(cast<TagFloat>(*back[4]).value, -0.15625f);
    EXPECT_EQ(cast<TagDouble>(*back[5]).value, 1e300);
    EXPECT_EQ(cast<TagByteArray>(*back[6]).value, (std::vector<uint8_t>{0, 1, 255}));
    EXPECT_EQ(cast<TagString>(*back[7]).value, "h\xC3\xA9llo");
    EXPECT_EQ(toStrings(cast<TagList>(*back[8])), (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(cast<TagIntArray>(*back[9]).value, (std::vector<int32_t>{-1, 0, 1 << 30}));
    EXPECT_EQ(cast<TagLongArray>(*back[10]).value, (std::vector<int64_t>{-1, 1ll << 40}));
    EXPECT_EQ(cast<TagString>(*cast<TagCompound>(*back[11]).children[0]).value, "unnamed");
}

// The classic shape of a test file for NBT readers: nested compounds, lists of
// longs and of compounds, a large byte array and every number type.
std::unique_ptr<TagCompound> bigTest() {
    auto level = compound("Level");
    auto& c = level->children;
    auto nested = compound("nested compound test");
    for (const char* fruit : {"egg", "ham"}) {
        auto item = compound(fruit);
        item->children.push_back(std::make_unique<TagString>("name", std::string("Eggbert")));
        item->children.push_back(std::make_unique<TagFloat>("value", 0.5f));
        nested->children.push_back(std::move(item));
    }
    c.push_back(std::move(nested));
    c.push_back(std::make_unique<TagInt>("intTest", 2147483647));
    c.push_back(std::make_unique<TagByte>("byteTest", int8_t(127)));
    c.push_back(std::make_unique<TagString>("stringTest", "HELLO WORLD THIS IS A TEST STRING \xC3\x85\xC3\x84\xC3\x96!"));
    // List elements are stored without names, so they are built with empty ones.
    std::vector<TagPtr> longs;
    for (int64_t i = 11; i <= 15; ++i)
        longs.push_back(std::make_unique<TagLong>("", i));
    // The element type is given separately from the children, because an empty list has no child
    // to take it from.
    c.push_back(std::make_unique<TagList>(std::move(longs), "listTest (long)", TagLongId));
    c.push_back(std::make_unique<TagDouble>("doubleTest", 0.49312871321823148));
    c.push_back(std::make_unique<TagFloat>("floatTest", 0.49823147058486938f));
    c.push_back(std::make_unique<TagLong>("longTest", 9223372036854775807ll));
    std::vector<TagPtr> compounds;
    for (int64_t i = 0; i < 2; ++i) {
        auto item = compound("");
        item->children.push_back(std::make_unique<TagLong>("created-on", 1264099775885ll));
        item->children.push_back(std::make_unique<TagString>("name", "Compound tag #" + std::to_string(i)));
        compounds.push_back(std::move(item));
    }
    c.push_back(std::make_unique<TagList>(std::move(compounds), "listTest (compound)", TagCompoundId));
    std::vector<uint8_t> bytes;
    // For n = 1 the formula gives 262 % 100 = 62, and for n = 2 it gives 1034 % 100 = 34, as the
    // tag's name says. At n = 999 the sum is 254497248, which still fits in an int.
    for (int n = 0; n < 1000; ++n)
        bytes.push_back(uint8_t((n * n * 255 + n * 7) % 100));
    c.push_back(std::make_unique<TagByteArray>(
        "byteArrayTest (the first 1000 values of (n*n*255+n*7)%100, starting with n=0 (0, 62, 34, 16, 8, ...))",
        std::move(bytes)));
    c.push_back(std::make_unique<TagShort>("shortTest", int16_t(32767)));
    // The tests reach into this tree by index, so the order in which children are added above is
    // part of what they rely on.
    return level;
}

TEST(NbtRoundTrip, NestedBigTestDataSurvives) {
    const auto tree = bigTest();
    const Bytes bytes = written(*tree);
    EXPECT_EQ(tree->encodedSize(), bytes.size());
    auto tags = parsed(bytes);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(written(*tags[0]), bytes);
    const auto& level = cast<TagCompound>(*tags[0]);
    EXPECT_EQ(level.children.size(), 11u);
    const auto& nested = cast<TagCompound>(*level.children[0]);
    // Child 1 of the nested compound is "ham", and child 1 of that is its "value".
    EXPECT_EQ(cast<TagFloat>(*cast<TagCompound>(*nested.children[1]).children[1]).value, 0.5f);
    const auto& compounds = cast<TagList>(*level.children[8]);
    EXPECT_EQ(compounds.elementTypeId, TagCompoundId);
    // The number at the end of the name shows that the second element was read and not the first
    // one twice.
    EXPECT_EQ(cast<TagString>(*cast<TagCompound>(*compounds.children[1]).children[1]).value, "Compound tag #1");
    EXPECT_EQ(cast<TagByteArray>(*level.children[9]).value[1], 62);
}

TEST(NbtRoundTrip, SaveFileWritesTreesLargerThanItsFirstBuffer) {
    TempFolder folder;
    auto root = compound("big");
    // Five mebibytes of payload, 5242880 bytes, so that the tree does not fit in a small starting
    // buffer.
    root->children.push_back(std::make_unique<TagByteArray>("data", std::vector<uint8_t>(5 * 1024 * 1024, 3)));
    root->saveFile(folder / "big.nbt");
    auto back = parseFile(folder / "big.nbt");
    // Compares the size alone; the contents of byte arrays are checked by the tests above.
    EXPECT_EQ(cast<TagByteArray>(*cast<TagCompound>(*back).children[0]).value.size(), 5u * 1024 * 1024);
}

TEST(NbtVectors, ReadBackByPosition) {
    auto tags = parsed(written(*fromVec3({1.5f, -2.0f, 3.25f}, "v")));
    const auto& list = cast<TagList>(*tags[0]);
    // The components carry no names such as "x" or "y", so the order of the children is all that
    // tells them apart.
    for (const auto& child : list.children)
        EXPECT_EQ(child->name, "");
    EXPECT_EQ(toVec3(list), glm::vec3(1.5f, -2.0f, 3.25f));
    // From here on the helpers are paired directly, without writing or parsing. The temporary list
    // lives until the end of the statement, long enough for the conversion to read it.
    EXPECT_EQ(toIvec2(*fromIvec2({4, -5}, "i")), glm::ivec2(4, -5));
    EXPECT_EQ(toIvec3(*fromIvec3({4, -5, 6}, "i")), glm::ivec3(4, -5, 6));
    EXPECT_EQ(toVec4(*fromVec4({1, 2, 3, 4}, "f")), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(toVec2(*fromVec2({1, 2}, "f")), glm::vec2(1, 2));
    // Given out of order and compared as a set, so the order of the elements in the list does not
    // matter.
    EXPECT_EQ(toIntSet(*fromIntSet({3, 1, 2}, "s")), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(toStringSet(*fromStringSet({"b", "a"}, "s")), (std::set<std::string>{"a", "b"}));
}

TEST(NbtVectors, WrongShapesAreParseErrors) {
    try {
        // The elements are decimals as wanted, so the count of three is the only thing wrong and
        // the message must be about it.
        toVec2(*fromVec3({1, 2, 3}, "v"));
        FAIL();
    } catch (const Util::Serialisation::NBT::ParseError& error) {
        EXPECT_STREQ(error.what(), "vec2 does not have two children");
    }
    try {
        // Here the count is right and the kind of number is wrong. The message names the
        // component, x, although the child itself has no name.
        toVec2(*fromIvec2({1, 2}, "v"));
        FAIL();
    } catch (const ::ParseError& error) {
        EXPECT_STREQ(error.what(), "Expected x to be a decimal number, not a whole number");
    }
    EXPECT_THROW(toIvec2(*fromIvec3({1, 2, 3}, "v")), Util::Serialisation::NBT::ParseError);
    EXPECT_THROW(toVec4(*fromVec2({1, 2}, "v")), Util::Serialisation::NBT::ParseError);
    // One string in place of an int is enough to refuse the whole list.
    EXPECT_THROW(toIntSet(*fromStrings({"a"}, "v")), ::ParseError);
}

} // namespace
