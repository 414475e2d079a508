#pragma once

#include "Platform/CrashReports/Event.h"
#include "Platform/CrashReports/Options.h"
#include "Platform/CrashReports/Scope.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The process-wide crash reporter: a scope of breadcrumbs and contexts, and
// events written into the reports folder (and sent when a DSN is set). Every
// function may be called from any thread; before init and after close the
// captures do nothing.
namespace CrashReports {

// 0 when reporting runs; 1 when the DSN is not a usable HTTPS address; 2 when
// the reports folder cannot be made.
int init(const Options& options);
// Sends what is queued within a short deadline and stops reporting.
void close();
bool isRunning();

void addBreadcrumb(Breadcrumb breadcrumb);
void setContext(const std::string& name, Context context);

// Writes the event with the process scope; returns the report's path (empty
// when nothing was written).
std::filesystem::path captureEvent(const Event& event);
// The same with a scope whose contexts and attachments count for this event only.
std::filesystem::path captureEventWithScope(const Event& event, const Scope& local);

// What a crash handler knows about the crash it caught.
struct CrashInfo {
    std::string type;                   // e.g. "SIGSEGV"
    std::string value;                  // e.g. "Segmentation fault at 0x0"
    std::string mechanism = "signalhandler";
    std::vector<std::uintptr_t> stack;  // innermost first
};
// Captures a fatal event for a crash and gives a configured DSN a moment to
// take it. Meant for a process that is about to end: it waits only briefly for
// the reporter's lock, so a crash while the lock is held still ends.
std::filesystem::path handleCrash(const CrashInfo& crash);

// Captures a fatal event that the caller built, under the same rules.
std::filesystem::path captureFatalEvent(const Event& event);

} // namespace CrashReports
