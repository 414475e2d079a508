#pragma once

#include "Platform/Xaml/DependencyObject.h"
#include "Platform/Xaml/Reflection.h"

namespace Graphics::GUI::DHNoesis::Elements {

// Commands run by an element's own pointer events, for pages whose view models
// expect them ("durnholt:EventCommands.LeftDown="{Binding LeftClickCommand}"").
// Our page runtime has no event triggers, so these attached properties stand in
// for them: an element that sets one runs the bound command when the event
// reaches it, handing it "Parameter" when the page sets one (as text) and the
// element itself otherwise. Drag-enter needs AllowDrop on the element.
class EventCommands : public Xaml::DependencyObject {
    XAML_DECLARE_TYPE(EventCommands)
public:
    static const Xaml::DependencyProperty& LeftDownProperty();
    static const Xaml::DependencyProperty& RightDownProperty();
    static const Xaml::DependencyProperty& MouseEnterProperty();
    static const Xaml::DependencyProperty& MouseLeaveProperty();
    static const Xaml::DependencyProperty& DragEnterProperty();
    static const Xaml::DependencyProperty& ParameterProperty();

    // Makes the properties known to the page loader (once).
    static void registerProperties();
};

} // namespace Graphics::GUI::DHNoesis::Elements
