#pragma once

#include <functional>
#include <set>
#include <string>

namespace Util {

// Throws Exception("{message} {file}: {line}") when the condition fails,
// after a breadcrumb for the crash reporter.
void require(bool condition, const char* message, const char* file, int line);

// A soft check: a failure is reported once per distinct text and execution
// goes on.
void assertTrue(bool condition, const char* message, const char* file, int line);
void assertTrue(bool condition, const std::string& message, const char* file, int line);

// An error note: one breadcrumb per call; the text is passed finished.
void reportError(const std::string& message);

// Fails a soft check with "breakpoint hit" when hit is true.
void breakpoint(bool hit);

// How the checks reach the crash reporter. The reporter installs these when it
// starts; until then a breadcrumb or capture goes nowhere.
struct AssertReporting {
    std::function<void(const std::string& category, const std::string& message, const std::string& type)> breadcrumb;
    std::function<void(const std::string& type, const std::string& value)> captureException;
};
void setAssertReporting(AssertReporting reporting);

// The soft-check texts reported so far in this process (for the tests).
std::set<std::string> reportedAssertTexts();

} // namespace Util

#define DH_REQUIRE(condition, message) ::Util::require((condition), (message), __FILE__, __LINE__)
#define DH_ASSERT(condition, message) ::Util::assertTrue((condition), (message), __FILE__, __LINE__)
