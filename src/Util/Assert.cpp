#include "Util/Assert.h"

#include "Util/Exception.h"
#include "Util/OS.h"

#include <fmt/format.h>
#include <mutex>

namespace Util {

namespace {

struct Reporting {
    std::mutex mutex;
    AssertReporting hooks;
};

// The reporting state is made on first use and never destroyed: the
// settings store, the services and other singletons report from their own
// destructors while the process ends, in whatever order the statics go, and
// a report into an already destroyed set or mutex corrupted the heap.
Reporting& reporting() {
    static Reporting* instance = new Reporting;
    return *instance;
}

AssertReporting currentHooks() {
    std::lock_guard lock(reporting().mutex);
    return reporting().hooks;
}

// The set of soft-check texts already reported, with the lock that guards it.
struct ReportedTexts {
    std::mutex mutex;
    std::set<std::string> texts;
};

ReportedTexts& reported() {
    static ReportedTexts* instance = new ReportedTexts;
    return *instance;
}

std::string failureText(const std::string& message, const char* file, int line) {
    return fmt::format("{} {}: {}", message, file, line);
}

void errorBreadcrumb(const std::string& message) {
    const auto hooks = currentHooks();
    if (hooks.breadcrumb)
        hooks.breadcrumb("error", message, "error");
}

void failSoftCheck(const std::string& text) {
    OS::breakIfDebuggerAttached();
    if (OS::isDebuggerAttached())
        return;
    const auto hooks = currentHooks();
    std::lock_guard lock(reported().mutex);
    if (reported().texts.count(text))
        return;
    if (hooks.captureException)
        hooks.captureException("assert_failed", text);
    reported().texts.insert(text);
}

} // namespace

void setAssertReporting(AssertReporting hooks) {
    std::lock_guard lock(reporting().mutex);
    reporting().hooks = std::move(hooks);
}

void require(bool condition, const char* message, const char* file, int line) {
    if (condition)
        return;
    const std::string text = failureText(message, file, line);
    OS::breakIfDebuggerAttached();
    errorBreadcrumb(text);
    throw Exception(text);
}

void assertTrue(bool condition, const char* message, const char* file, int line) {
    if (!condition)
        failSoftCheck(failureText(message, file, line));
}

void assertTrue(bool condition, const std::string& message, const char* file, int line) {
    if (!condition)
        failSoftCheck(failureText(message, file, line));
}

void reportError(const std::string& message) {
    if (OS::breakIfDebuggerAttached())
        return;
    errorBreadcrumb(message);
}

void breakpoint(bool hit) {
    if (hit)
        assertTrue(false, "breakpoint hit", "break_file", 0);
}

std::set<std::string> reportedAssertTexts() {
    std::lock_guard lock(reported().mutex);
    return reported().texts;
}

} // namespace Util
