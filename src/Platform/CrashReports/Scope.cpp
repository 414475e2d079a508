/*
 * Holds the breadcrumbs, contexts and files that go with an event, and merges two scopes into a
 * new one without changing either.
 */
#include "Platform/CrashReports/Scope.h"

namespace CrashReports {

void Scope::addBreadcrumb(Breadcrumb breadcrumb) {
    // With a limit of 0 the loop below would never end, popping from an empty deque.
    if (breadcrumbLimit == 0)
        return;
    while (crumbs.size() >= breadcrumbLimit)
        crumbs.pop_front();
    crumbs.push_back(std::move(breadcrumb));
}

void Scope::setContext(const std::string& name, Context context) { contextsByName[name] = std::move(context); }

void Scope::attachFile(const std::filesystem::path& path) { files.push_back({path}); }

Scope Scope::mergedWith(const Scope& local) const {
    Scope merged = *this;
    for (const auto& [name, context] : local.contextsByName)
        merged.contextsByName[name] = context;
    // Added one by one so that the limit still holds.
    for (const auto& crumb : local.crumbs)
        merged.addBreadcrumb(crumb);
    merged.files.insert(merged.files.end(), local.files.begin(), local.files.end());
    return merged;
}

} // namespace CrashReports
