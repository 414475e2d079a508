/*
 * Checks what a process leaves behind when a body given to runProtected throws, faults, terminates
 * or returns. The crashing cases fork, because the runner ends the process: the child runs the
 * body, while the parent waits, checks the exit code and then reads the report files the child
 * wrote. Reporting is initialised in the child alone, so the parent's own reporter instance is
 * untouched.
 */
#include "Util/Exception.h"
#include "Support/Reports.h"
#include "Util/OS.h"
#include "Util/Sentry.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Runs the body under the protected runner in a child process with reporting
// into the folder; returns the child's exit code (-1 when it did not exit).
int runCrashingChild(const std::filesystem::path& reports, const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        Util::Sentry::instance().init({"", reports});
        Util::Sentry::instance().addBreadcrumb("checkpoint", "before the crash", "default");
        Util::OS::runProtected(body);
        // Reached only when the body returns, so a crash that went unnoticed gives exit code 0
        // instead of the expected 1. _Exit skips the exit handlers and static destructors
        // inherited from the test run.
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit code and gives -1, so expecting 1 also proves that
    // the fault was turned into an ordinary exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


// The two arguments end up in one text, "/saves/a.nbt could not be loaded: could not open", which
// the test below looks for in the report.
[[gnu::noinline]] void throwNotLoadable() { throw FileNotLoadable("/saves/a.nbt", "could not open"); }

struct ThrownCase {
    const char* name;
    std::function<void()> body;
};

TEST(ProtectedRunner, AnExceptionLeavingAnyThreadLeavesBreadcrumbsAndOneFatalEventAndExitsWithOne) {
    const std::vector<ThrownCase> cases{
        {"main thread", [] { throwNotLoadable(); }},
        {"second thread", [] {
             // The exception leaves the thread's own function, so a catch around the body cannot
             // see it; it arrives through std::terminate, and the join is not expected to return.
             std::thread worker(throwNotLoadable);
             worker.join();
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TempFolder reports;
        EXPECT_EQ(runCrashingChild(reports.path(), testCase.body), 1);
        const auto events = readReports(reports.path());
        // One event exactly: ending the process must not report the same exception again. ASSERT
        // stops here because events[0] is read next.
        ASSERT_EQ(events.size(), 1u);
        const auto& event = events[0];
        EXPECT_TRUE(contains(event, "\"level\":\"fatal\""));
        EXPECT_TRUE(contains(event, "\"type\":\"error\",\"category\":\"error_type\",\"message\":\"FileNotLoadable\""));
        EXPECT_TRUE(contains(event, "\"type\":\"error\",\"category\":\"error_message\","
                                    "\"message\":\"/saves/a.nbt could not be loaded: could not open\""));
        EXPECT_TRUE(contains(event, "\"message\":\"before the crash\""));
        EXPECT_TRUE(contains(event, "\"type\":\"FileNotLoadable\",\"value\":\"/saves/a.nbt could not be loaded: could "
                                    "not open\",\"mechanism\":{\"type\":\"generic\",\"handled\":false}"));
        EXPECT_TRUE(contains(event, "\"stacktrace\":{\"frames\":[{\"instruction_addr\":\"0x"));
    }
}

TEST(ProtectedRunner, ASegfaultLeavesOneFatalEventWithFramesAndExitsWithOne) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer takes the fault signal for itself";
#endif
    TempFolder reports;
    EXPECT_EQ(runCrashingChild(reports.path(),
                               [] {
                                   // volatile keeps the compiler from dropping the write through
                                   // null.
                                   volatile int* nowhere = nullptr;
                                   *nowhere = 1;
                               }),
              1);
    const auto events = readReports(reports.path());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(contains(events[0], "\"level\":\"fatal\""));
    EXPECT_TRUE(contains(events[0], "\"type\":\"SIGSEGV\",\"value\":\"Segmentation fault at "));
    EXPECT_TRUE(contains(events[0], "\"stacktrace\":{\"frames\":[{\"instruction_addr\":\"0x"));
    // A signal carries no exception, so the breadcrumb naming an exception type must be absent.
    EXPECT_FALSE(contains(events[0], "error_type"));
}

TEST(ProtectedRunner, TerminateWithoutAnExceptionIsReportedAndExitsWithOne) {
    TempFolder reports;
    EXPECT_EQ(runCrashingChild(reports.path(), [] { std::terminate(); }), 1);
    const auto events = readReports(reports.path());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(contains(events[0], "\"type\":\"std::terminate\""));
}

TEST(ProtectedRunner, WithoutReportingACrashStillExitsWithOneAndWritesNothing) {
    TempFolder reports;
    // Forks by hand because runCrashingChild would switch reporting on.
    const pid_t child = fork();
    if (child == 0) {
        Util::OS::runProtected([] { throw Exception("unreported"); });
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(readReports(reports.path()).empty());
}

TEST(ProtectedRunner, ABodyThatReturnsRunsOnce) {
    // Runs without a fork: a body that returns must let runProtected return too, and a child's
    // count would not reach this variable.
    int calls = 0;
    Util::OS::runProtected([&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

} // namespace
