/*
 * Feeds short texts to Object::parse and checks what the resulting value answers through get, has,
 * members, elements and the typed conversions. Scalars are held as text, so a number or a truth
 * value is worked out only when a caller asks for it. Text goes out again through toText, which
 * the escaping cases wrap in a small document and parse a second time. Failure shows in two
 * places: parse marks bad text as not valid without throwing, while a lookup or conversion that
 * cannot be met throws Invalid, NotFound or WrongType.
 */
#include "Util/Json/Object.h"
#include "Util/Assert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Util::Json::Object;

TEST(JsonObject, ReadsTheSettingsFileForm) {
    // The comma before the closing brace is accepted and adds no fourth member.
    const auto value = Object::parse("{\"fullscreen\": \"1\",\"language\": \"en\",\"uiScale\": \"1.25\",}\n");
    ASSERT_TRUE(value.isValid());
    EXPECT_EQ(value.members().size(), 3u);
    EXPECT_EQ(value.get("fullscreen").asInt(), 1);
    EXPECT_EQ(value.get("language").asString(), "en");
    EXPECT_FLOAT_EQ(value.get("uiScale").asFloat(), 1.25f);
}

TEST(JsonObject, BareScalarsAreTextTypedByTheReader) {
    const auto value = Object::parse("{\"a\": 5, \"b\": true, \"c\": null}");
    ASSERT_TRUE(value.isValid());
    EXPECT_EQ(value.get("a").asString(), "5");
    // The bare 5 is written back with quotes, so writing does not keep the bare form of the
    // source.
    EXPECT_EQ(value.get("a").toText(), "\"5\"");
    EXPECT_TRUE(value.get("b").asBool());
    // A bare null does not spoil the document; it is the conversion that fails, as null is not one
    // of the texts asBool takes.
    EXPECT_THROW(value.get("c").asBool(), Object::WrongType);
}

TEST(JsonObject, NestedObjectsAndArrays) {
    const auto value = Object::parse(R"({"outer": {"inner": [1, "x y", ""], "n": "2"}, "after": "3"})");
    ASSERT_TRUE(value.isValid());
    const auto outer = value.get("outer");
    EXPECT_EQ(outer.getKind(), Object::ObjectKind);
    const auto elements = outer.get("inner").elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].asInt(), 1);
    EXPECT_EQ(outer.get("n").asInt(), 2);
    // This key follows a nested object, so finding it shows that the whole of that object was
    // passed over, not only its first token.
    EXPECT_EQ(value.get("after").asInt(), 3);
    EXPECT_THROW(value.get("outer").asString(), Object::WrongType);
}

// A string element is read again from its own text without the quotes.
TEST(JsonObject, StringArrayElementsAreReadAgainFromTheirText) {
    struct Case {
        const char* element;
        bool valid;
        Object::Kind kind;
        const char* text;
    };
    // With the quotes gone, x y ends at the space and gives x, the empty text holds no value, and
    // [1, 2] turns into an array.
    const Case cases[] = {
        {R"("word")", true, Object::StringKind, "word"},
        {R"("x y")", true, Object::StringKind, "x"},
        {R"("")", false, Object::None, ""},
        {R"("[1, 2]")", true, Object::ArrayKind, ""},
        {R"("{")", false, Object::None, ""},
        {"7", true, Object::StringKind, "7"},
    };
    for (const auto& c : cases) {
        const auto array = Object::parse(std::string("[") + c.element + "]");
        // An element that cannot be read again leaves its array valid, so callers have to check
        // each element as well.
        ASSERT_TRUE(array.isValid()) << c.element;
        ASSERT_EQ(array.elements().size(), 1u) << c.element;
        const Object& element = array.elements()[0];
        EXPECT_EQ(element.isValid(), c.valid) << c.element;
        EXPECT_EQ(element.getKind(), c.kind) << c.element;
        if (c.kind == Object::StringKind)
            EXPECT_EQ(element.asString(), c.text) << c.element;
    }
}

TEST(JsonObject, KeysAreKeptAsWritten) {
    const auto value = Object::parse(R"({"a\b": "1", "q\"": "2", "\u0041": "3"})");
    ASSERT_TRUE(value.isValid());
    EXPECT_TRUE(value.has(R"(a\b)"));
    EXPECT_TRUE(value.has(R"(q\")"));
    EXPECT_TRUE(value.has(R"(\u0041)"));
    EXPECT_FALSE(value.has("A"));
    EXPECT_EQ(value.members().size(), 3u);
}

struct TextCase {
    const char* name;
    std::string stored;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class JsonEscaping : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonEscaping, AStringReadsBackAsItWasWritten) {
    const std::string stored = GetParam().stored;
    Object object = Object::parse("{}");
    object.set("key", Object(stored));
    // toText supplies the quotes and escapes itself, so the value goes in without any added here.
    const std::string document = "{\"key\": " + object.get("key").toText() + ",}";
    const auto back = Object::parse(document);
    ASSERT_TRUE(back.isValid()) << document;
    EXPECT_EQ(back.get("key").asString(), stored);
    // For the QuoteThenComma text, a quote left without its escape would end the string early and
    // add a second member named evil.
    ASSERT_EQ(back.members().size(), 1u);
}

// The bell literal is split in two because a hex escape takes every hex digit after it, and the e
// of end is one. The case names become test names, so they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonEscaping,
    ::testing::Values(TextCase{"WindowsFolder", "X:\\data\\x"}, TextCase{"Quote", "C:/a \"quoted\" folder"},
                      TextCase{"QuoteThenComma", "\",\"evil\": \"1"}, TextCase{"TrailingBackslash", "a\\"},
                      TextCase{"ControlCharacters", std::string("tab\tline\nbell\x07" "end")},
                      TextCase{"Utf8", "M\xC3\xBCnchen"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonObject, DoubledBackslashesReadAsOne) {
    // The raw literal holds two backslashes at each place and the ordinary literal below only one;
    // toText doubles them again.
    const auto value = Object::parse(R"({"folder": "X:\\data\\x"})");
    EXPECT_EQ(value.get("folder").asString(), "X:\\data\\x");
    EXPECT_EQ(value.get("folder").toText(), R"("X:\\data\\x")");
}

TEST(JsonObject, BuiltValuesHoldTheirText) {
    EXPECT_EQ(Object(2.5f).asString(), "2.5");
    EXPECT_EQ(Object(1.0f).asString(), "1");
    EXPECT_EQ(Object(0.01f).asString(), "0.01");
    EXPECT_EQ(Object(7).asInt(), 7);
    EXPECT_EQ(Object(true).asString(), "true");
    EXPECT_TRUE(Object(true).isValid());
}

struct ConversionCase {
    const char* text;
    int asInt;
    float asFloat;
};

// A text without a leading number gives 0 instead of an exception. For 1.5e1 the integer reading
// stops at the point and gives 1, while the float reading takes the exponent and gives 15. An
// integer too large for int is held at 2147483647.
TEST(JsonObject, NumbersAreTheLeadingNumberOfTheText) {
    for (const auto& c : {ConversionCase{"12abc", 12, 12.0f}, ConversionCase{"  -3", -3, -3.0f},
                          ConversionCase{"abc", 0, 0.0f}, ConversionCase{"1.5e1", 1, 15.0f},
                          ConversionCase{"+4", 4, 4.0f}, ConversionCase{"99999999999", 2147483647, 99999999999.0f}}) {
        EXPECT_EQ(Object(std::string(c.text)).asInt(), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(Object(std::string(c.text)).asFloat(), c.asFloat) << c.text;
    }
}

TEST(JsonObject, BoolAcceptsOnlySixTexts) {
    for (const char* text : {"true", "TRUE", "1"})
        EXPECT_TRUE(Object(std::string(text)).asBool()) << text;
    for (const char* text : {"false", "FALSE", "0"})
        EXPECT_FALSE(Object(std::string(text)).asBool()) << text;
    // The match is exact: neither mixed case nor a leading zero is accepted, and a miss throws
    // instead of counting as false.
    for (const char* text : {"yes", "True", "", "01"})
        EXPECT_THROW(Object(std::string(text)).asBool(), Object::WrongType) << text;
}

TEST(JsonObject, DamagedTextIsNotValidAndNeverThrows) {
    // The last two texts fail by size: 5000 elements in one array, and arrays nested 3000 deep.
    std::string tooManyTokens = "[";
    for (int i = 0; i < 5000; ++i)
        tooManyTokens += "1,";
    tooManyTokens += "]";
    std::string tooDeep(3000, '[');
    tooDeep += std::string(3000, ']');
    for (const std::string& text :
         {std::string(), std::string("{"), std::string("{\"a\"}"), std::string("{\"a\":}"), std::string("]"),
          std::string("{\"a\": \"unterminated}"), std::string("{\"a\": \"bad \\q escape\"}"), tooManyTokens, tooDeep}) {
        // Declared outside the macro, whose statement has a scope of its own, so that the checks
        // below can still use it.
        Object value;
        ASSERT_NO_THROW(value = Object::parse(text)) << text.substr(0, 40);
        EXPECT_FALSE(value.isValid()) << text.substr(0, 40);
        EXPECT_THROW(value.get("a"), Object::Invalid);
        // On a value that is not valid has answers false, where get throws.
        EXPECT_FALSE(value.has("a"));
    }
}

TEST(JsonObject, AKeyWithoutItsValueIsReportedAsTokensOutOfBounds) {
    for (const std::string text : {R"({"a"})", R"({"a": "1", "b"})", R"({"o": {"a"}})"}) {
        EXPECT_FALSE(Object::parse(text).isValid()) << text;
    }
    bool reported = false;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // One matching report is enough for the three texts together.
    for (const auto& report : Util::reportedAssertTexts())
        reported = reported || report.rfind("tokens out of bounds", 0) == 0;
    EXPECT_TRUE(reported);
}

TEST(JsonObject, MissingKeyIsNotFound) {
    const auto value = Object::parse("{\"a\": \"1\"}");
    EXPECT_THROW(value.get("b"), Object::NotFound);
    EXPECT_TRUE(value.has("a"));
}

} // namespace
