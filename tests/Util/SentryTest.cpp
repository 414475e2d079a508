/*
 * Drives the process-wide reporter inside the test process and searches the report files it writes
 * into a temporary folder. A typical test initialises it, feeds it breadcrumbs, contexts,
 * exceptions, feedback or failed assertions, and reads the resulting text back. The instance
 * outlives each test, so the fixture closes it afterwards; the tests that begin with reporting off
 * depend on that.
 */
#include "Util/Assert.h"
#include "Support/Reports.h"
#include "Util/Sentry.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {


class SentryTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the reporter is closed while its folder still
    // exists.
    void TearDown() override { sentry.close(); }

    TempFolder folder;
    Util::Sentry& sentry = Util::Sentry::instance();
};

TEST_F(SentryTest, BeforeInitOnlyMessagesReachTheReporterAndContextsAreNotReplayed) {
    // The breadcrumb, the context and the exception sent before init are dropped: none of their
    // text may turn up in the one report made afterwards.
    sentry.addBreadcrumb("checkpoint", "too early", "default");
    sentry.setContext("Graphics Card", "lost");
    sentry.captureException("assert_failed", "too early");
    sentry.init({"", folder.path()});
    ASSERT_TRUE(sentry.isInitialised());
    sentry.captureException("assert_failed", "after init");
    const auto reports = readReports(folder.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(contains(reports[0], "\"type\":\"assert_failed\",\"value\":\"after init\""));
    EXPECT_FALSE(contains(reports[0], "too early"));
    EXPECT_FALSE(contains(reports[0], "Graphics Card"));
    EXPECT_TRUE(contains(reports[0], "\"release\":\"0.1.0.1\""));
}

TEST_F(SentryTest, ContextsAccumulateAndReplaceUnderOther) {
    sentry.init({"", folder.path()});
    sentry.setContext("Graphics Card", "first");
    // Adds two entries beside the first one; the repeated key below then replaces its value. The
    // report lists the keys in sorted order, so Integer precedes String although it was passed
    // second.
    sentry.setContext({{"OpenGL Version String", "4.5"}, {"OpenGL Version Integer", "45"}});
    sentry.setContext("Graphics Card", "second");
    sentry.captureException("serialisation_error", "x");
    const auto reports = readReports(folder.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(contains(reports[0], "\"other\":{\"Graphics Card\":\"second\",\"OpenGL Version Integer\":\"45\","
                                     "\"OpenGL Version String\":\"4.5\"}"));
}

TEST_F(SentryTest, KeepsTheLatestTwoHundredBreadcrumbs) {
    sentry.init({"", folder.path()});
    // Steps 0 to 204 make 205 breadcrumbs, so the five oldest, 0 to 4, must have been pushed out.
    // The semicolon keeps "step 4" from matching "step 40".
    for (int i = 0; i < 205; ++i)
        sentry.addBreadcrumb("checkpoint", "step " + std::to_string(i) + ";", "default");
    sentry.captureException("assert_failed", "ring");
    const auto reports = readReports(folder.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(contains(reports[0], "\"step 4;\""));
    EXPECT_TRUE(contains(reports[0], "\"message\":\"step 5;\""));
    EXPECT_TRUE(contains(reports[0], "\"message\":\"step 204;\""));
}

TEST_F(SentryTest, AssertionsReachTheReporterOnceInitialised) {
    sentry.init({"", folder.path()});
    // require throws and has to be caught here, while assertTrue below returns and lets the test
    // go on.
    try {
        Util::require(false, "sentry-require-test", "Util/Thing.cpp", 7);
    } catch (const std::exception&) {
    }
    Util::assertTrue(false, "sentry-assert-test", "Util/Thing.cpp", 9);
    const auto reports = readReports(folder.path());
    // Two failures give one report: assertTrue sends an event, and require leaves just a
    // breadcrumb that travels inside it.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(contains(reports[0], "\"value\":\"sentry-assert-test Util/Thing.cpp: 9\""));
    EXPECT_TRUE(contains(reports[0], "\"type\":\"error\",\"category\":\"error\",\"message\":\"sentry-require-test "
                                     "Util/Thing.cpp: 7\""));
}

TEST_F(SentryTest, FeedbackMessageCarriesEntriesAndAttachment) {
    sentry.init({"", folder.path()});
    // The attachment lives in a second folder, so finding save.txt under the report folder proves
    // that a copy was made.
    TempFolder files;
    const auto attachment = files / "save.txt";
    // The unnamed stream closes at the end of the statement, so the content is written out before
    // sendFeedback gets the path.
    std::ofstream(attachment) << "save data";
    EXPECT_TRUE(sentry.sendFeedback("feedback", {{"feedback_text", "the \"river\" vanished"}, {"crashed", "false"}},
                                    {attachment}));
    const auto reports = readReports(folder.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(contains(reports[0], "\"level\":\"info\",\"logger\":\"custom\",\"message\":{\"formatted\":\"feedback\"}"));
    EXPECT_TRUE(contains(reports[0], "\"message\":{\"feedback_text\":\"the \\\"river\\\" vanished\",\"crashed\":\"false\"}"));
    EXPECT_TRUE(contains(reports[0], "\"filename\":\"save.txt\""));
    bool copied = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        copied |= entry.path().filename() == "save.txt";
    EXPECT_TRUE(copied);
}

TEST_F(SentryTest, FeedbackIsReportedUnsentWhileReportingIsOff) {
    // With no init before it, the false result is how the caller learns that the feedback went
    // nowhere.
    EXPECT_FALSE(sentry.sendFeedback("feedback", {{"feedback_text", "lost"}}, {}));
    EXPECT_TRUE(readReports(folder.path()).empty());
}

TEST_F(SentryTest, AnUnusableAddressLeavesReportingOff) {
    testing::internal::CaptureStderr();
    sentry.init({"http://key@example.invalid/1", folder.path()});
    const auto output = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sentry.isInitialised());
    EXPECT_EQ(output, "sentry could not initialise\n_init=1\n");
    // After a failed init, capturing must neither throw nor write a file.
    sentry.captureException("assert_failed", "nothing");
    EXPECT_TRUE(readReports(folder.path()).empty());
}

} // namespace
