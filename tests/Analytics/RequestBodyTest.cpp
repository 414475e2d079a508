/*
 * Compares the JSON text built for an event with literal strings, down to spaces and line breaks.
 * Two tests pin the whole body, with and without parameters; the others search it for one
 * fragment, to cover number formatting and escaping.
 */
#include "Analytics/RequestBody.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Analytics::Event;
using Analytics::requestBody;

TEST(RequestBody, IsLaidOutExactlyAsTheGameSendsIt) {
    // Parameters and properties come out in the order given, parameters parted by a comma and a
    // line break, properties by a comma alone.
    const Event event("scenario_finished", {{"scenario_id", std::string("river")},
                                            {"outcome", "success"},
                                            {"duration", 93.25}});
    EXPECT_EQ(requestBody("42.1700000000", "42", event, {{"graphics_card", "GPU (4 GB); "}, {"demo", "false"}}),
              "{\"client_id\": \"42.1700000000\", \"user_id\": \"42\", \"events\": ["
              "{\"name\": \"scenario_finished\", \"params\": {"
              "\"scenario_id\": \"river\",\n\"outcome\": \"success\",\n\"duration\": 93.25}}],"
              "\"user_properties\": {\"graphics_card\":{\"value\": \"GPU (4 GB); \"},"
              "\"demo\":{\"value\": \"false\"}}}");
}

TEST(RequestBody, AnEventWithoutParametersOrPropertiesClosesAtOnce) {
    EXPECT_EQ(requestBody("1.2", "1", Event("startup"), {}),
              "{\"client_id\": \"1.2\", \"user_id\": \"1\", \"events\": [{\"name\": \"startup\", \"params\": {}}],"
              "\"user_properties\": {}}");
}

TEST(RequestBody, NumbersAreWrittenAsAStreamWritesThem) {
    struct Case {
        double value;
        const char* text;
    };
    // A stream's default precision is six significant digits, hence 1234567 turning into
    // 1.23457e+06.
    const Case cases[] = {
        {30.0, "30"},
        {0.1, "0.1"},
        {1234567.0, "1.23457e+06"},
        {-2.5e-7, "-2.5e-07"},
        {std::numeric_limits<double>::infinity(), "null"}, // JSON has no infinity
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string body = requestBody("1.2", "1", Event("e", {{"n", c.value}}), {});
        // The closing brackets are part of the search, so a number with further digits after the
        // expected text would not match.
        EXPECT_NE(body.find(std::string("\"n\": ") + c.text + "}}]"), std::string::npos) << body;
    }
}

// A graphics card's name or a scenario id with a quote in it must not break
// the JSON the endpoint reads.
TEST(RequestBody, TextIsEscapedForJson) {
    const std::string body =
        requestBody("1.2", "1", Event("e", {{"s", std::string("a\"b\\c\nd\x01")}}), {{"k\"", "v\t"}});
    EXPECT_NE(body.find("\"s\": \"a\\\"b\\\\c\\nd\\u0001\""), std::string::npos) << body;
    // Property names are escaped as well as their values.
    EXPECT_NE(body.find("\"k\\\"\":{\"value\": \"v\\t\"}"), std::string::npos) << body;
}

} // namespace
