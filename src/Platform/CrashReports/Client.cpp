/*
 * Keeps one process-wide state behind a mutex and turns events into reports. init fills the state,
 * breadcrumbs and contexts gather in its scope, and captures go through one function that
 * serialises the event with the scope, anonymises the JSON, writes it to the reports folder and
 * queues the same text on the transport if there is one. Ordinary calls block on the mutex; the
 * fatal path tries for it for a limited time and then gives up.
 */
#include "Platform/CrashReports/Client.h"

#include "Platform/CrashReports/Anonymise.h"
#include "Platform/CrashReports/EventFile.h"
#include "Platform/CrashReports/Stacktrace.h"
#include "Platform/CrashReports/Transport.h"

#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

namespace CrashReports {

namespace {

struct State {
    std::mutex mutex;
    bool running = false;
    Options options;
    Scope scope;
    std::unique_ptr<Transport> transport;
};

State& state() {
    // Never destroyed: a crash during the process's exit still finds it.
    static State* instance = new State;
    return *instance;
}

// A crashing thread may have died holding the lock; the report then goes
// without it rather than hanging the process.
std::unique_lock<std::mutex> lockBriefly(State& s) {
    std::unique_lock lock(s.mutex, std::defer_lock);
    // A hundred tries 5 ms apart make a wait of roughly half a second. The lock may come back
    // unheld, so callers must check owns_lock() before they touch the state.
    for (int attempt = 0; attempt < 100 && !lock.try_lock(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return lock;
}

// Needs the state's lock.
std::filesystem::path capture(State& s, const Event& event, const Scope& scope) {
    if (!s.running)
        return {};
    // Works on the finished JSON, so paths in messages, frames and attachment lists are covered
    // alike, and the file and the sent body are one text.
    const auto json = anonymise(toJson(event, scope, s.options.release), s.options);
    const auto path = writeEventFile(s.options.reportsFolder, event, scope, json);
    if (s.options.debug && debugBuild)
        std::cerr << "crash reports: " << (path.empty() ? "could not write event " + event.id : "wrote " + path.string())
                  << std::endl;
    if (s.transport)
        s.transport->send(json);
    return path;
}

} // namespace

int init(const Options& options) {
    // The DSN and the folder are checked before the shared state is touched, so a call that
    // returns 1 or 2 leaves an earlier set-up as it was.
    std::unique_ptr<Transport> transport;
    if (!options.dsn.empty()) {
        const auto dsn = Dsn::parse(options.dsn);
        if (!dsn)
            return 1;
        transport = std::make_unique<Transport>(*dsn, options.debug && debugBuild);
    }
    std::error_code error;
    std::filesystem::create_directories(options.reportsFolder, error);
    // The result of create_directories is not consulted; what counts is that a folder is there
    // now.
    if (options.reportsFolder.empty() || !std::filesystem::is_directory(options.reportsFolder, error))
        return 2;
    prepareStackCapture();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.options = options;
    s.scope = Scope(options.maxBreadcrumbs);
    s.transport = std::move(transport);
    s.running = true;
    return 0;
}

void close() {
    auto& s = state();
    std::unique_ptr<Transport> transport;
    {
        std::lock_guard lock(s.mutex);
        s.running = false;
        transport = std::move(s.transport);
    }
    // The transport's destructor sends what is left; no lock is held meanwhile.
}

bool isRunning() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.running;
}

void addBreadcrumb(Breadcrumb breadcrumb) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.running)
        s.scope.addBreadcrumb(std::move(breadcrumb));
}

void setContext(const std::string& name, Context context) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.running)
        s.scope.setContext(name, std::move(context));
}

std::filesystem::path captureEvent(const Event& event) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return capture(s, event, s.scope);
}

std::filesystem::path captureEventWithScope(const Event& event, const Scope& local) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return capture(s, event, s.scope.mergedWith(local));
}

std::filesystem::path captureFatalEvent(const Event& event) {
    auto& s = state();
    const auto lock = lockBriefly(s);
    if (!lock.owns_lock())
        return {};
    // The transport sends from its own thread, which ends with the process, hence the wait of up
    // to two seconds after queueing.
    const auto path = capture(s, event, s.scope);
    if (s.transport)
        s.transport->flush(std::chrono::seconds(2));
    return path;
}

std::filesystem::path handleCrash(const CrashInfo& crash) {
    Event event;
    event.level = Level::Fatal;
    ExceptionValue exception;
    exception.type = crash.type;
    exception.value = crash.value;
    exception.mechanism = crash.mechanism;
    exception.handled = false;
    {
        auto& s = state();
        // Held for this block only, because captureFatalEvent takes the same non-recursive mutex
        // again. Without the lock the options cannot be read, and the frames keep bare addresses.
        const auto lock = lockBriefly(s);
        const bool symbolize = lock.owns_lock() && s.options.symbolizeStacktraces;
        exception.frames = framesFor(crash.stack, symbolize);
    }
    event.exceptions.push_back(std::move(exception));
    return captureFatalEvent(event);
}

} // namespace CrashReports
