/*
 * Factories that each fill one kind of entry and leave the other fields at their defaults.
 */
#include "Util/DebugInfo.h"


namespace Util {

DebugInfo DebugInfo::group(std::string name, std::vector<DebugInfo> children) {
    DebugInfo entry;
    entry.name = std::move(name);
    entry.children = std::move(children);
    entry.kind = groupKind;
    return entry;
}

DebugInfo DebugInfo::value(std::string name, bool flag) {
    DebugInfo entry;
    entry.name = std::move(name);
    entry.boolValue = flag;
    entry.floatValue = flag ? 1.0f : 0.0f;
    entry.doubleValue = flag ? 1.0 : 0.0;
    entry.intValue = flag ? 1 : 0;
    entry.longValue = flag ? 1 : 0;
    entry.text = flag ? "true" : "false";
    entry.kind = boolKind;
    return entry;
}

// Keeps the default textKind. The text must arrive as a std::string: a bare literal would convert
// to bool and pick the overload above.
DebugInfo DebugInfo::value(std::string name, std::string text) {
    DebugInfo entry;
    entry.name = std::move(name);
    entry.text = std::move(text);
    return entry;
}

// The weak pointer lets an entry outlive its target without keeping it alive.
DebugInfo DebugInfo::reference(std::string name, std::weak_ptr<Debuggable> target) {
    DebugInfo entry;
    entry.name = std::move(name);
    entry.target = std::move(target);
    entry.kind = referenceKind;
    return entry;
}

} // namespace Util
