/*
 * Looks the font up in the current ImGui context and pushes it for the object's lifetime.
 */
#include "Graphics/GUI/Components/ScopedFont.h"

#include "Graphics/GUI/ImGui/Context.h"
#include "Util/Assert.h"

namespace Graphics::GUI::Components {

ScopedFont::ScopedFont(const std::string& name, int size) {
    const auto current = ImGui::Context::current();
    DH_ASSERT(current.set, "no current imgui context");
    if (!current.set || !current.context)
        return;
    font = current.context->getFont(name, size);
    DH_ASSERT(font != nullptr, "font not found");
    // Only a font that belongs to an atlas is pushed; the flag keeps the destructor's PopFont
    // matched to a real push.
    if (font && font->ContainerAtlas) {
        ImGui::PushFont(font);
        pushed = true;
    }
}

ScopedFont::~ScopedFont() {
    if (pushed)
        ImGui::PopFont();
}

} // namespace Graphics::GUI::Components
