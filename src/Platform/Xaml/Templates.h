#pragma once

#include "Platform/Xaml/FrameworkElement.h"

#include <functional>
#include <string>

namespace Xaml {

// A piece of XAML kept to be built again for every use: a data template per
// item, a control template per control.
class FrameworkTemplate : public DependencyObject {
    XAML_DECLARE_TYPE(FrameworkTemplate)
public:
    using Factory = std::function<Ptr<FrameworkElement>(FrameworkElement* templatedParent)>;

    // A new tree of the template's content, with its own name scope; null when
    // the template is empty.
    Ptr<FrameworkElement> LoadContent(FrameworkElement* templatedParent = nullptr) const {
        return factory ? factory(templatedParent) : nullptr;
    }
    void SetFactory(Factory value) { factory = std::move(value); }

private:
    Factory factory;
};

class DataTemplate : public FrameworkTemplate {
    XAML_DECLARE_TYPE(DataTemplate)
};

class ControlTemplate : public FrameworkTemplate {
    XAML_DECLARE_TYPE(ControlTemplate)
public:
    std::string targetType;
};

class ItemsPanelTemplate : public FrameworkTemplate {
    XAML_DECLARE_TYPE(ItemsPanelTemplate)
};

} // namespace Xaml
