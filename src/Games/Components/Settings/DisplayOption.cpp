/*
 * Makes a window-mode entry whose text comes from a localisation key; the mode is not registered,
 * so XAML sees only the text.
 */
#include "Games/Components/Settings/DisplayOption.h"

namespace Games::Components::Settings {

DisplayOption::DisplayOption(const std::string& textKey, int mode) : text(textKey, "Text", *this), mode(mode) {
    Xaml::Reflection::RegisterType<DisplayOption>("DisplayOption", [](Xaml::TypeClassBuilder<DisplayOption>& type) {
        type.AddProperty("Text", &DisplayOption::getText);
    });
}

} // namespace Games::Components::Settings
