/*
 * Describes routed events and the argument objects that travel with them. Receivers tell events
 * apart by the address of the RoutedEvent, not by its name, then cast the arguments to the struct
 * that belongs to that event. The same argument object carries the handled flag from one receiver
 * to the next.
 */
#pragma once

#include "Platform/Xaml/Geometry.h"
#include "Platform/Xaml/Key.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Xaml {

class BaseObject;
class UIElement;

enum class RoutingStrategy { Bubble, Direct };

struct RoutedEvent {
    std::string name;
    RoutingStrategy strategy = RoutingStrategy::Bubble;
};

struct RoutedEventArgs {
    explicit RoutedEventArgs(const RoutedEvent& event, UIElement* source = nullptr) : routedEvent(&event), source(source) {}
    virtual ~RoutedEventArgs() = default;
    // Points at the event passed in, which must outlive the arguments; a temporary would leave
    // this dangling.
    const RoutedEvent* routedEvent;
    UIElement* source;
    // Mutable because handlers get the arguments as const and must still be able to mark them.
    mutable bool handled = false;
};

struct MouseEventArgs : RoutedEventArgs {
    MouseEventArgs(const RoutedEvent& event, UIElement* source, Point position)
        : RoutedEventArgs(event, source), position(position) {}
    Point position;
};

struct MouseButtonEventArgs : MouseEventArgs {
    MouseButtonEventArgs(const RoutedEvent& event, UIElement* source, Point position, MouseButton button)
        : MouseEventArgs(event, source, position), button(button) {}
    MouseButton button;
};

struct MouseWheelEventArgs : MouseEventArgs {
    MouseWheelEventArgs(const RoutedEvent& event, UIElement* source, Point position, int delta)
        : MouseEventArgs(event, source, position), wheelRotation(delta) {}
    int wheelRotation;
};

struct KeyEventArgs : RoutedEventArgs {
    KeyEventArgs(const RoutedEvent& event, UIElement* source, Key key) : RoutedEventArgs(event, source), key(key) {}
    Key key;
};

struct TextCompositionEventArgs : RoutedEventArgs {
    TextCompositionEventArgs(const RoutedEvent& event, UIElement* source, uint32_t character)
        : RoutedEventArgs(event, source), character(character) {}
    uint32_t character;
};

using RoutedEventHandler = std::function<void(BaseObject* sender, const RoutedEventArgs& args)>;

} // namespace Xaml
