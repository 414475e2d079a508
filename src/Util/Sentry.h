#pragma once

#include "Util/Singleton.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace CrashReports {
struct CrashInfo;
}

namespace Util {

// The program's one way into the crash reporter: breadcrumbs, contexts,
// handled exceptions, crashes and feedback messages. Until init succeeds (and
// after close) nothing is reported, and sendFeedback says so.
class Sentry : public Singleton<Sentry> {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    struct Settings {
        // Empty: reports stay in the reports folder and nothing leaves the machine.
        std::string dsn;
        // Empty: "reports" in the user folder.
        std::filesystem::path reportsFolder;
    };

    virtual ~Sentry();

    void init(const Settings& settings = {});
    void close();
    bool isInitialised() const { return initialised; }

    // A crash that the protected runner could not describe itself.
    void handleException(const CrashReports::CrashInfo& crash);
    void captureException(const std::string& type, const std::string& value);
    void setContext(const Entries& entries);
    void setContext(const std::string& key, const std::string& value);
    void addBreadcrumb(const std::string& category, const std::string& message, const std::string& type);
    // Feedback from the player: a message event with the entries as its
    // "message" context and the files attached. True when the event was
    // written to the reports folder (and, with an address set, handed to the
    // sender); false when reporting is off or the file could not be written.
    bool sendFeedback(const std::string& message, const Entries& entries,
                      const std::vector<std::filesystem::path>& attachments);

private:
    friend class Singleton<Sentry>;
    Sentry() = default;

    // Read from every thread that reports; written on the main thread only.
    std::atomic<bool> initialised{false};
    std::map<std::string, std::string> otherContext;
};

} // namespace Util
