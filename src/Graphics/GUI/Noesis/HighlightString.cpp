/*
 * Holds a text and a flag for XAML to bind to, and raises a property's notification after its new
 * value is stored, so a listener reading it back gets the new one.
 */
#include "Graphics/GUI/Noesis/HighlightString.h"

namespace Noesis {

HighlightString::HighlightString(std::string value, bool highlighted) : value(std::move(value)), highlighted(highlighted) {
    Xaml::Reflection::RegisterType<HighlightString>("HighlightString", [](Xaml::TypeClassBuilder<HighlightString>& type) {
        // Only a getter is given for the text, while the flag also gets a setter and can be
        // written through reflection.
        type.AddProperty("value", &HighlightString::getValue);
        type.AddProperty("highlighted", &HighlightString::isHighlighted, &HighlightString::setHighlighted);
    });
}

void HighlightString::setValue(const std::string& text) {
    if (text == value)
        return;
    value = text;
    OnPropertyChanged("value");
}

void HighlightString::setHighlighted(bool flag) {
    if (flag == highlighted)
        return;
    highlighted = flag;
    OnPropertyChanged("highlighted");
}

// The text goes first, so its listeners may still see the old flag.
void HighlightString::assign(const HighlightString& other) {
    setValue(other.value);
    setHighlighted(other.highlighted);
}

} // namespace Noesis
