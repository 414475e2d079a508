#pragma once

#include "Graphics/GUI/DHNoesis/Elements/TutorialRegister.h"
#include "Platform/Xaml/Controls.h"

namespace Graphics::GUI::DHNoesis::Elements {

// A place in a page a tutorial can point at: an arrow, registered under its
// Id while it is on screen and turned toward its Position.
class TutorialAnchor : public Xaml::UserControl {
    XAML_DECLARE_TYPE(TutorialAnchor)
public:
    static const Xaml::DependencyProperty& IdProperty();
    static const Xaml::DependencyProperty& PositionProperty();

    // The kit's factory: no anchor (and a report) while no UI manager exists.
    static Xaml::BaseObject* create();

    TutorialAnchor();

    std::string getId() const { return Xaml::asString(GetValue(IdProperty())); }

private:
    void onLoaded();
    void onUnloaded();
    void onPositionChanged(const std::string& position);

    TutorialRegister* tutorialRegister;
};

} // namespace Graphics::GUI::DHNoesis::Elements
