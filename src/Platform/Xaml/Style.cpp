/*
 * Turns the setters of a style into style values on an element. Apply follows the BasedOn links
 * into a chain and then runs through it from the far end, so that a nearer style writes later and
 * replaces what its base wrote. A setter's name and value, like the BasedOn link, are dependency
 * properties themselves, registered on the first call of their accessor. A setter whose property
 * is not found or whose text does not convert is logged and skipped, and the rest still apply.
 */
#include "Platform/Xaml/Style.h"

#include "Platform/Xaml/GUI.h"

namespace Xaml {

XAML_IMPLEMENT_TYPE(Setter, "Setter", &DependencyObject::StaticGetClassType())
XAML_IMPLEMENT_TYPE(Style, "Style", &DependencyObject::StaticGetClassType())

namespace {
// BasedOn chains longer than this are a cycle or a mistake.
constexpr int maxBasedOnDepth = 32;

// Splits a dotted name at its first dot, so "Grid.Row" looks for Row on the type Grid, while a
// plain name is looked up on the element's own type. An unknown owner type gives null, which Apply
// reports like a missing property.
const DependencyProperty* findTargetProperty(const DependencyObject& element, const std::string& name) {
    if (const auto dot = name.find('.'); dot != std::string::npos) {
        const TypeClass* owner = Reflection::FindType(name.substr(0, dot));
        return owner ? owner->FindDependencyProperty(name.substr(dot + 1)) : nullptr;
    }
    const TypeClass* type = element.GetClassType();
    return type ? type->FindDependencyProperty(name) : nullptr;
}
} // namespace

const DependencyProperty& Setter::PropertyProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Property", ValueKind::String, {Value("")});
    return p;
}
const DependencyProperty& Setter::ValueProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Value", ValueKind::Any);
    return p;
}

const DependencyProperty& Style::TargetTypeProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "TargetType", ValueKind::String, {Value("")});
    return p;
}
const DependencyProperty& Style::BasedOnProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "BasedOn", ValueKind::Object);
    return p;
}

void Style::Apply(DependencyObject& element) const {
    std::vector<const Style*> chain;
    // Two styles based on each other end here with a chain of 32 entries instead of looping
    // forever; their setters are then simply applied repeatedly.
    for (const Style* style = this; style && chain.size() < maxBasedOnDepth;
         style = dynamic_cast<const Style*>(asObject(style->GetValue(BasedOnProperty()))))
        chain.push_back(style);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& setter : (*it)->setters) {
            const std::string name = asString(setter->GetValue(Setter::PropertyProperty()));
            const DependencyProperty* property = findTargetProperty(element, name);
            if (!property) {
                GUI::Log(GUI::Warning, "style setter: no property '" + name + "' on " +
                                           (element.GetClassType() ? element.GetClassType()->GetName() : "?"));
                continue;
            }
            Value value = setter->GetValue(Setter::ValueProperty());
            if (const auto* text = std::get_if<std::string>(&value)) {
                auto converted = property->FromText(*text);
                if (!converted) {
                    GUI::Log(GUI::Warning, "style setter: '" + *text + "' is not a value for " + name);
                    continue;
                }
                value = *converted;
            }
            element.SetStyleValue(*property, unbox(value));
        }
}

} // namespace Xaml
