#pragma once

#include <string>

struct ImFont;

namespace Graphics::GUI::Components {

// Selects a loaded developer-window font for the block. A font that was not
// loaded is reported and nothing is pushed (or popped).
class ScopedFont {
public:
    ScopedFont(const std::string& name = "HelveticaNeueMed", int size = 18);
    virtual ~ScopedFont();
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

    bool isPushed() const { return pushed; }

private:
    ImFont* font = nullptr;
    bool pushed = false;
};

class ScopedFontMedium : public ScopedFont {
public:
    ScopedFontMedium() = default;
};

} // namespace Graphics::GUI::Components
