/*
 * Passes reports to the crash reporter while the initialised flag is set. A successful init raises
 * the flag and then installs assertion hooks that call back into this object, so assertion reports
 * arrive as breadcrumbs and exceptions; close takes the hooks out before it shuts the client.
 * Context entries gather in one map, which goes out with later feedback as well.
 */
#include "Util/Sentry.h"

#include "Platform/CrashReports/Client.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/OS.h"

#include <iostream>

namespace Util {

namespace {

constexpr const char* release = "0.1.0.1";
constexpr std::size_t breadcrumbLimit = 200;

CrashReports::Context toContext(const std::map<std::string, std::string>& entries) {
    return CrashReports::Context(entries.begin(), entries.end());
}

} // namespace

// The assertion hooks hold this object: they go with it, so a report made
// later in the process's end is dropped rather than sent to a destroyed one.
Sentry::~Sentry() {
    if (initialised)
        close();
}

void Sentry::init(const Settings& settings) {
    CrashReports::Options options;
    options.dsn = settings.dsn;
    options.debug = true;
    options.release = release;
    options.symbolizeStacktraces = true;
    options.maxBreadcrumbs = breadcrumbLimit;
    options.reportsFolder = settings.reportsFolder.empty() ? Config::userDataPath() / "reports" : settings.reportsFolder;
    // Source paths come from the assertion texts; the program's path from the stack frames.
    options.relativeRoots = {OS::programFolder(), std::filesystem::path(DURNHOLT_SOURCE_ASSETS).parent_path()};
    options.homeFolder = OS::homeFolder();
    const int result = CrashReports::init(options);
    // On failure the flag stays false and no hooks are installed; the program goes on without
    // reports.
    if (result != 0) {
        std::cerr << "sentry could not initialise" << std::endl;
        std::cerr << "_init=" << result << std::endl;
        return;
    }
    // Raised before the hooks go in, because addBreadcrumb and captureException drop whatever
    // arrives while it is false.
    initialised = true;
    setAssertReporting({
        [this](const std::string& category, const std::string& message, const std::string& type) {
            addBreadcrumb(category, message, type);
        },
        [this](const std::string& type, const std::string& value) { captureException(type, value); },
    });
}

void Sentry::close() {
    // The hooks go first, so that no assertion calls into a client that is already closed.
    setAssertReporting({});
    CrashReports::close();
    initialised = false;
}

void Sentry::handleException(const CrashReports::CrashInfo& crash) {
    if (initialised)
        CrashReports::handleCrash(crash);
}

void Sentry::captureException(const std::string& type, const std::string& value) {
    if (!initialised)
        return;
    CrashReports::Event event;
    event.exceptions.push_back({type, value, {}, std::nullopt, {}});
    CrashReports::captureEvent(event);
}

void Sentry::setContext(const Entries& entries) {
    // Entries given while reporting is off are dropped, not kept for a later init.
    if (!initialised)
        return;
    // A repeated key replaces its old value and other keys stay, so the client is handed the whole
    // merged map, not just the new entries.
    for (const auto& [key, value] : entries)
        otherContext[key] = value;
    CrashReports::setContext("other", toContext(otherContext));
}

void Sentry::setContext(const std::string& key, const std::string& value) { setContext(Entries{{key, value}}); }

void Sentry::addBreadcrumb(const std::string& category, const std::string& message, const std::string& type) {
    if (initialised)
        CrashReports::addBreadcrumb({type, category, message});
}

bool Sentry::sendFeedback(const std::string& message, const Entries& entries,
                          const std::vector<std::filesystem::path>& attachments) {
    // A scope of its own keeps the files and the "message" context with this one event.
    CrashReports::Scope scope;
    for (const auto& path : attachments)
        scope.attachFile(path);
    scope.setContext("message", CrashReports::Context(entries.begin(), entries.end()));
    scope.setContext("other", toContext(otherContext));
    CrashReports::Event event;
    event.level = CrashReports::Level::Info;
    event.logger = "custom";
    event.message = message;
    // An empty result from the client means that no event was recorded, and becomes false.
    return !CrashReports::captureEventWithScope(event, scope).empty();
}

} // namespace Util
