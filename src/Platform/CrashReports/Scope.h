#pragma once

#include "Platform/CrashReports/Event.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace CrashReports {

// What travels with every event: the latest breadcrumbs, the contexts and the
// attached files. The client keeps one for the whole process; a capture may add
// a local one that lasts for that event only.
class Scope {
public:
    explicit Scope(std::size_t breadcrumbLimit = 100) : breadcrumbLimit(breadcrumbLimit) {}

    // Keeps the latest breadcrumbLimit breadcrumbs, oldest first.
    void addBreadcrumb(Breadcrumb breadcrumb);
    // Replaces a context of the same name.
    void setContext(const std::string& name, Context context);
    void attachFile(const std::filesystem::path& path);

    const std::deque<Breadcrumb>& breadcrumbs() const { return crumbs; }
    const std::map<std::string, Context>& contexts() const { return contextsByName; }
    const std::vector<Attachment>& attachments() const { return files; }

    // The scope that an event sees: this one's, with the local scope's contexts
    // and attachments laid over it.
    Scope mergedWith(const Scope& local) const;

private:
    std::size_t breadcrumbLimit;
    std::deque<Breadcrumb> crumbs;
    std::map<std::string, Context> contextsByName;
    std::vector<Attachment> files;
};

} // namespace CrashReports
