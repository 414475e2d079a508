#pragma once

#include "Platform/Xaml/DependencyObject.h"

#include <string>
#include <vector>

namespace Xaml {

// One property value of a style. The value may be text, converted for the
// target's property when the style is applied, or an object.
class Setter : public DependencyObject {
    XAML_DECLARE_TYPE(Setter)
public:
    static const DependencyProperty& PropertyProperty();
    static const DependencyProperty& ValueProperty();
};

// Property values shared by elements of one type: keyed styles are asked for
// by name, implicit ones (no key) go to every element of their target type
// below the dictionary that holds them.
class Style : public DependencyObject {
    XAML_DECLARE_TYPE(Style)
public:
    static const DependencyProperty& TargetTypeProperty();
    static const DependencyProperty& BasedOnProperty();

    // The resource key an implicit style is filed under.
    static std::string ImplicitKey(const std::string& typeName) { return "{x:Type " + typeName + "}"; }

    std::vector<Ptr<Setter>>& GetSetters() { return setters; }
    // Puts the setters' values into the element's style values, the
    // based-on style's first so that this style's own win.
    void Apply(DependencyObject& element) const;

private:
    std::vector<Ptr<Setter>> setters;
};

} // namespace Xaml
