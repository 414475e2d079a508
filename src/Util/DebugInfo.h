#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Util {

class Debuggable;

// One entry of the tree an object describes itself with: a value, a group of
// entries, or a reference to another object that describes itself when the
// tree is drawn.
struct DebugInfo {
    static constexpr std::int32_t referenceKind = 1;
    static constexpr std::int32_t groupKind = 2;
    static constexpr std::int32_t boolKind = 3;
    static constexpr std::int32_t textKind = 0;

    static DebugInfo group(std::string name, std::vector<DebugInfo> children = {});
    static DebugInfo value(std::string name, bool flag);
    static DebugInfo value(std::string name, std::string text);
    static DebugInfo reference(std::string name, std::weak_ptr<Debuggable> target);

    // Draws the entry and what lies below it with Dear ImGui, into the window
    // open at the time; main thread, inside an ImGui frame. Defined with the
    // developer windows (Graphics/GUI), which link Dear ImGui.
    void draw() const;

    bool boolValue = false;
    float floatValue = 0.0f;
    double doubleValue = 0.0;
    std::int32_t intValue = 0;
    std::int64_t longValue = 0;
    std::string text;
    std::weak_ptr<Debuggable> target;
    std::string name;
    std::vector<DebugInfo> children;
    std::int32_t kind = textKind;
};

} // namespace Util
