#include "Util/DebugInfo.h"

#include "Util/Debuggable.h"

#include <imgui.h>

// The entries are the objects' own (Util); drawing them is Dear ImGui's, which
// only the graphics library links.
namespace Util {

void DebugInfo::draw() const {
    switch (kind) {
    case referenceKind: {
        // Asked afresh every frame; an object that is gone shows nothing.
        const auto object = target.lock();
        if (!object)
            return;
        DebugInfo described = object->debugInfo();
        described.name = name;
        described.draw();
        return;
    }
    case groupKind:
        if (name.empty()) {
            for (const DebugInfo& child : children)
                child.draw();
            return;
        }
        if (ImGui::TreeNode(name.c_str())) {
            for (const DebugInfo& child : children)
                child.draw();
            ImGui::TreePop();
        }
        return;
    default:
        // Shown as it stands: a value may hold "%" signs.
        ImGui::LabelText(name.c_str(), "%s", text.c_str());
    }
}

} // namespace Util
