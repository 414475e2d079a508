#pragma once

#include "Platform/Xaml/FrameworkElement.h"

#include <string>

namespace Graphics::GUI::DHNoesis::Elements {

// Where tutorial anchors announce themselves while they are on screen.
class TutorialRegister {
public:
    virtual void registerAnchor(const std::string& name, Xaml::FrameworkElement* element) = 0;
    virtual void unregisterAnchor(const std::string& name, Xaml::FrameworkElement* element) = 0;

protected:
    ~TutorialRegister() = default;
};

} // namespace Graphics::GUI::DHNoesis::Elements
