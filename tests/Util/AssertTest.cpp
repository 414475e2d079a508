/*
 * Checks what failed checks throw, report and remember. The fixture installs callbacks that copy
 * every breadcrumb and capture into a record, and the tests compare that record with the exact
 * text. The set of texts already reported lives as long as the process and is not cleared between
 * tests, so a test that counts captures needs a message no other test uses.
 */
#include "Util/Assert.h"
#include "Util/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each entry holds the callback's arguments joined by "|": category, message and type for a
// breadcrumb, type and value for a capture.
struct Recorded {
    std::vector<std::string> breadcrumbs;
    std::vector<std::string> captures;
};

class AssertTest : public ::testing::Test {
protected:
    void SetUp() override {
        Util::setAssertReporting({
            [this](const std::string& category, const std::string& message, const std::string& type) {
                recorded.breadcrumbs.push_back(category + "|" + message + "|" + type);
            },
            [this](const std::string& type, const std::string& value) { recorded.captures.push_back(type + "|" + value); },
        });
    }
    // The callbacks hold a pointer to this fixture, so they have to be taken out before it is
    // destroyed.
    void TearDown() override { Util::setAssertReporting({}); }

    Recorded recorded;
};

TEST_F(AssertTest, RequireThrowsTheFailureTextItLeftAsBreadcrumb) {
    // A check that holds must leave no trace, or the count of one breadcrumb further down would be
    // off.
    Util::require(true, "never", "a.cpp", 1);
    EXPECT_TRUE(recorded.breadcrumbs.empty());
    try {
        Util::require(false, "bad value", "Util/Thing.cpp", 42);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "bad value Util/Thing.cpp: 42");
    }
    // Stops the test here on a wrong count, since the next line indexes the vector.
    ASSERT_EQ(recorded.breadcrumbs.size(), 1u);
    EXPECT_EQ(recorded.breadcrumbs[0], "error|bad value Util/Thing.cpp: 42|error");
}

TEST_F(AssertTest, SoftCheckReportsEachDistinctTextOnce) {
    for (int i = 0; i < 1000; ++i)
        Util::assertTrue(false, "assert-once-test", "x.cpp", 10);
    // Same message, other line: the line number is part of the text that is compared, so this
    // counts as a new failure and gives the second capture.
    Util::assertTrue(false, std::string("assert-once-test"), "x.cpp", 11);
    ASSERT_EQ(recorded.captures.size(), 2u);
    EXPECT_EQ(recorded.captures[0], "assert_failed|assert-once-test x.cpp: 10");
    EXPECT_EQ(recorded.captures[1], "assert_failed|assert-once-test x.cpp: 11");
    EXPECT_TRUE(Util::reportedAssertTexts().count("assert-once-test x.cpp: 10"));
}

TEST_F(AssertTest, SoftCheckWithoutReporterStillRemembersTheText) {
    // Replaces the callbacks from SetUp by empty ones; remembering a text must not depend on
    // someone listening.
    Util::setAssertReporting({});
    Util::assertTrue(false, "reporter-off-test", "y.cpp", 3);
    EXPECT_TRUE(Util::reportedAssertTexts().count("reporter-off-test y.cpp: 3"));
}

TEST_F(AssertTest, BreakpointReportsOnceAndErrorNotesEveryCall) {
    Util::breakpoint(false);
    Util::breakpoint(true);
    Util::breakpoint(true);
    EXPECT_LE(recorded.captures.size(), 1u); // another test may have hit it first in this process
    EXPECT_TRUE(Util::reportedAssertTexts().count("breakpoint hit break_file: 0"));
    Util::reportError("check failed name=a message=b");
    Util::reportError("check failed name=a message=b");
    // Both breadcrumbs come from reportError, which does not merge equal texts; the breakpoint
    // calls add none.
    EXPECT_EQ(recorded.breadcrumbs.size(), 2u);
}

} // namespace
