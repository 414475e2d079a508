/*
 * Pairs a self-translating text with a fixed value and exposes both to XAML bindings.
 */
#include "Graphics/GUI/DHNoesis/ListItem.h"

namespace Graphics::GUI::DHNoesis {

// "Text" must match the property registered below, or bindings miss language changes.
ListItem::ListItem(const std::string& textKey, std::string value)
    : text(textKey, "Text", *this), value(std::move(value)) {
    Xaml::Reflection::RegisterType<ListItem>("ListItem", [](Xaml::TypeClassBuilder<ListItem>& type) {
        type.AddProperty("Text", &ListItem::getText);
        type.AddProperty("value", &ListItem::getValue);
    });
}

} // namespace Graphics::GUI::DHNoesis
