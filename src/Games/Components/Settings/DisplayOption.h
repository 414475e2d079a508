#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"

namespace Games::Components::Settings {

// A window mode as the window row lists it; the mode is what "fullscreen" stores.
class DisplayOption : public Noesis::Data {
public:
    DisplayOption(const std::string& textKey, int mode);

    const std::string& getText() const { return text.getValue(); }
    int getMode() const { return mode; }

private:
    Graphics::GUI::DHNoesis::LocalisedString text;
    int mode;
};

} // namespace Games::Components::Settings
