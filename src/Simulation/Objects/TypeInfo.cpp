#include "Simulation/Objects/TypeInfo.h"

#include "Util/Assert.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace Simulation::Objects {

namespace {

// Written only while generators are registered, before the objects thread
// starts; records are never removed, so a reference handed out stays valid.
struct Table {
    std::shared_mutex lock;
    std::map<Type, TypeInfo> records;
};

Table& table() {
    static auto* instance = new Table(); // outlives every caller, on every thread
    return *instance;
}

} // namespace

const TypeInfo& TypeInfo::get(Type type) {
    static const auto* empty = new TypeInfo();
    auto& t = table();
    {
        std::shared_lock guard(t.lock);
        const auto found = t.records.find(type);
        if (found != t.records.end())
            return found->second;
    }
    Util::assertTrue(false, "type not found " + std::string(typeName(type)), __FILE__, __LINE__);
    return *empty;
}

void TypeInfo::add(const TypeInfo& record) {
    auto& t = table();
    std::unique_lock guard(t.lock);
    t.records.insert_or_assign(record.type, record);
}

} // namespace Simulation::Objects
