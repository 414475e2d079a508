/*
 * Pairs a number with the text shown for it, which the caller supplies, and exposes both to XAML
 * without setters.
 */
#include "Games/Components/Settings/FloatOption.h"

namespace Games::Components::Settings {

FloatOption::FloatOption(std::string text, float value) : text(std::move(text)), value(value) {
    Xaml::Reflection::RegisterType<FloatOption>("FloatOption", [](Xaml::TypeClassBuilder<FloatOption>& type) {
        type.AddProperty("Text", &FloatOption::getText);
        type.AddProperty("value", &FloatOption::getValue);
    });
}

} // namespace Games::Components::Settings
