#include "Platform/Xaml/LifeFlags.h"

#include <mutex>
#include <unordered_map>

namespace Xaml {

namespace {

// Only objects something refers to weakly have a flag; the table stays as
// small as the weak references are few.
struct Flags {
    std::mutex mutex;
    std::unordered_map<const DependencyObject*, std::shared_ptr<bool>> byObject;
};

Flags& flags() {
    // Never destroyed: objects held by other statics end after it otherwise.
    static Flags* table = new Flags;
    return *table;
}

} // namespace

std::shared_ptr<const bool> LifeFlagOf(const DependencyObject& object) {
    Flags& table = flags();
    std::lock_guard lock(table.mutex);
    auto& flag = table.byObject[&object];
    if (!flag)
        flag = std::make_shared<bool>(true);
    return flag;
}

void EndLifeOf(const DependencyObject& object) {
    Flags& table = flags();
    std::lock_guard lock(table.mutex);
    const auto found = table.byObject.find(&object);
    if (found == table.byObject.end())
        return;
    *found->second = false;
    table.byObject.erase(found);
}

} // namespace Xaml
