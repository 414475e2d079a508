#include "Games/Components/GameUI/ViewFunctions.h"

#include "Platform/Xaml/FrameworkElement.h"
#include "Platform/Xaml/VisualStateManager.h"

namespace Games::Components::GameUI {

void consumeMouseEvents(Xaml::UIElement* element) {
    if (!element)
        return;
    for (const Xaml::RoutedEvent* event : {&Xaml::UIElement::MouseDownEvent, &Xaml::UIElement::MouseMoveEvent,
                                           &Xaml::UIElement::MouseUpEvent, &Xaml::UIElement::MouseWheelEvent})
        element->AddHandler(*event, [element](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) {
            // The kit raises a button's own press after the general one and
            // hands it the general one's flag: marking a press that began on
            // a control inside would keep that control from ever clicking.
            // The page takes every press that hits it either way.
            if (args.source == element)
                args.handled = true;
        });
}

bool hasCurrentVisualState(Xaml::FrameworkElement* element, const std::string& state) {
    if (!element)
        return false;
    for (const auto& group : Xaml::VisualStateManager::GetVisualStateGroups(element))
        if (const Xaml::VisualState* current = group ? group->GetCurrentState() : nullptr)
            if (current->GetName() == state)
                return true;
    return false;
}

bool isVisualAncestorOf(const Xaml::UIElement* candidate, const Xaml::UIElement* element) {
    if (!candidate)
        return false;
    for (const Xaml::UIElement* at = element; at; at = at->GetParent())
        if (at == candidate)
            return true;
    return false;
}

} // namespace Games::Components::GameUI
