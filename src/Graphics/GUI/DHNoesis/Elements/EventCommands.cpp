/*
 * Turns routed events into command calls through attached properties. Setting a command property
 * on an element fires its change callback, which adds one event handler and notes that in the
 * hidden "Hooked" bits. When the event comes, run reads the command the property holds at that
 * moment, so a command bound later needs no new handler. The properties register on first use of
 * their accessors, which registerProperties forces for all of them.
 */
#include "Graphics/GUI/DHNoesis/Elements/EventCommands.h"

#include "Platform/Xaml/DelegateCommand.h"
#include "Platform/Xaml/DependencyProperty.h"
#include "Platform/Xaml/DragDrop.h"
#include "Platform/Xaml/UIElement.h"

#include <array>

namespace Graphics::GUI::DHNoesis::Elements {

XAML_IMPLEMENT_TYPE(EventCommands, "durnholt.EventCommands", &Xaml::DependencyObject::StaticGetClassType())

namespace {

// Which events an element already listens to for these commands, one bit per
// property, so a command bound, cleared and bound again runs once per event.
const Xaml::DependencyProperty& hookedProperty() {
    static const auto& p = Xaml::DependencyProperty::Register(EventCommands::StaticGetClassType(), "Hooked",
                                                              Xaml::ValueKind::Int, {Xaml::Value(0)});
    return p;
}

// Asks for a local value rather than comparing with the default, so an empty text set on the
// element is still passed as text.
Xaml::Value parameterOf(Xaml::UIElement& element) {
    if (element.HasLocalValue(EventCommands::ParameterProperty()))
        return Xaml::Value(Xaml::asString(element.GetValue(EventCommands::ParameterProperty())));
    return Xaml::Value(Xaml::Ptr<Xaml::BaseObject>(&element));
}

// Handlers stay attached when a command is cleared, so a missing command is normal here and
// nothing happens.
void run(Xaml::UIElement& element, const Xaml::DependencyProperty& property) {
    auto* command = dynamic_cast<Xaml::ICommand*>(Xaml::asObject(element.GetValue(property)));
    if (!command)
        return;
    // The command may rebuild the page that holds the element.
    Xaml::Ptr<Xaml::ICommand> held(command);
    // Both references last until Execute returns; without them, a command that drops the page
    // could destroy the element or itself while still running.
    Xaml::Ptr<Xaml::UIElement> keepAlive(&element);
    const Xaml::Value parameter = parameterOf(element);
    if (held->CanExecute(parameter))
        held->Execute(parameter);
}

// The property's accessor registers it with a callback that starts listening
// to the event the first time an element sets it.
const Xaml::DependencyProperty& commandProperty(const char* name, const Xaml::RoutedEvent& event, int bit,
                                                const Xaml::DependencyProperty& (*self)()) {
    // The callback carries the accessor's address, not the property, because the property doesn't
    // exist until Register returns. The accessor may only be called later, from the event handler:
    // calling it during registration would re-enter the initialisation of its own static.
    return Xaml::DependencyProperty::Register(
        EventCommands::StaticGetClassType(), name, Xaml::ValueKind::Object,
        {Xaml::Value(), [&event, bit, self](Xaml::DependencyObject& object, const Xaml::Value&, const Xaml::Value&) {
             auto* element = dynamic_cast<Xaml::UIElement*>(&object);
             if (!element)
                 return;
             // The bits add up per element: LeftDown sets 1, and DragEnter then makes it 1 | 16 =
             // 17. A second change of LeftDown finds 17 & 1 set and adds no handler.
             const int hooked = Xaml::asInt(element->GetValue(hookedProperty()));
             if (hooked & bit)
                 return;
             element->SetValue(hookedProperty(), Xaml::Value(hooked | bit));
             element->AddHandler(event, [element, self](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) {
                 // Enter and leave are the element's own; a child's do not count.
                 if (args.source != element && (args.routedEvent == &Xaml::UIElement::MouseEnterEvent ||
                                                args.routedEvent == &Xaml::UIElement::MouseLeaveEvent))
                     return;
                 run(*element, self());
             });
         }});
}

} // namespace

const Xaml::DependencyProperty& EventCommands::LeftDownProperty() {
    // Each command property needs a bit of its own (1, 2, 4, 8, 16). Two sharing one would leave
    // the later property on an element without a handler.
    static const auto& p = commandProperty("LeftDown", Xaml::UIElement::MouseLeftButtonDownEvent, 1, &LeftDownProperty);
    return p;
}

const Xaml::DependencyProperty& EventCommands::RightDownProperty() {
    static const auto& p =
        commandProperty("RightDown", Xaml::UIElement::MouseRightButtonDownEvent, 2, &RightDownProperty);
    return p;
}

const Xaml::DependencyProperty& EventCommands::MouseEnterProperty() {
    static const auto& p = commandProperty("MouseEnter", Xaml::UIElement::MouseEnterEvent, 4, &MouseEnterProperty);
    return p;
}

const Xaml::DependencyProperty& EventCommands::MouseLeaveProperty() {
    static const auto& p = commandProperty("MouseLeave", Xaml::UIElement::MouseLeaveEvent, 8, &MouseLeaveProperty);
    return p;
}

const Xaml::DependencyProperty& EventCommands::DragEnterProperty() {
    static const auto& p = commandProperty("DragEnter", Xaml::DragDrop::DragEnterEvent, 16, &DragEnterProperty);
    return p;
}

const Xaml::DependencyProperty& EventCommands::ParameterProperty() {
    static const auto& p = Xaml::DependencyProperty::Register(StaticGetClassType(), "Parameter",
                                                              Xaml::ValueKind::String, {Xaml::Value(std::string())});
    return p;
}

// The calls matter only for their side effect of running each static initialiser; repeating them
// does nothing more.
void EventCommands::registerProperties() {
    LeftDownProperty();
    RightDownProperty();
    MouseEnterProperty();
    MouseLeaveProperty();
    DragEnterProperty();
    ParameterProperty();
    hookedProperty();
}

} // namespace Graphics::GUI::DHNoesis::Elements
