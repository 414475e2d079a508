/*
 * Turns clicks, pointer events and property changes on the button into command calls and visual
 * states. OnClick settles the checked state first, then raises the click event and runs the
 * command; the change of the checked property is picked up in OnPropertyChanged, which moves the
 * parent element's state. The open flag lives in its dependency property and is read afresh by
 * both the click path and the visual states, so a binding can lock or free the button at any time.
 */
#include "Games/Components/GameUI/SidebarToggleButton.h"

#include "Games/Components/GameUI/SidebarItem.h"
#include "Platform/Xaml/Components.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Platform/Xaml/DependencyProperty.h"
#include "Platform/Xaml/VisualStateManager.h"

namespace Games::Components::GameUI {

XAML_IMPLEMENT_TYPE(SidebarToggleButton, "durnholt.SidebarToggleButton", &Xaml::ToggleButton::StaticGetClassType())

const Xaml::DependencyProperty& SidebarToggleButton::MouseEnterCommandProperty() {
    // Registration runs on the first call and later calls return the same object.
    // OnPropertyChanged tells properties apart by address, so this identity has to hold.
    static const auto& p =
        Xaml::DependencyProperty::Register(StaticGetClassType(), "MouseEnterCommand", Xaml::ValueKind::Object);
    return p;
}

const Xaml::DependencyProperty& SidebarToggleButton::MouseLeaveCommandProperty() {
    static const auto& p =
        Xaml::DependencyProperty::Register(StaticGetClassType(), "MouseLeaveCommand", Xaml::ValueKind::Object);
    return p;
}

const Xaml::DependencyProperty& SidebarToggleButton::OpenProperty() {
    // The default is true, so a button whose page never sets the property counts as open.
    static const auto& p = Xaml::DependencyProperty::Register(StaticGetClassType(), "Open", Xaml::ValueKind::Bool,
                                                              Xaml::PropertyMetadata(Xaml::Value(true)));
    return p;
}

bool SidebarToggleButton::isOpen() const { return Xaml::asBool(GetValue(OpenProperty()), true); }

void SidebarToggleButton::registerClass() {
    if (Xaml::IsComponentRegistered(StaticGetClassType().GetName()))
        return;
    // The loader finds properties by name, so they must exist before a page names them.
    MouseEnterCommandProperty();
    MouseLeaveCommandProperty();
    OpenProperty();
    Xaml::RegisterComponent<SidebarToggleButton>();
}

void SidebarToggleButton::OnClick() {
    if (!isOpen())
        return;
    // A click handler or the command may drop the last other reference to the button, and its
    // members are still used after the event.
    Xaml::Ptr<SidebarToggleButton> keepAlive(this);
    // Without a data context, or with one of another type, the cast gives null and the button
    // toggles as usual.
    const auto* item = dynamic_cast<const SidebarItem*>(GetDataContext());
    if (!item || !item->isAction())
        SetIsChecked(!GetIsChecked());
    RaiseEvent(Xaml::RoutedEventArgs(ClickEvent, this));
    // The item finds its container from the button it is handed; a binding
    // of the button to itself would keep it alive for ever.
    if (auto* command = dynamic_cast<Xaml::ICommand*>(Xaml::asObject(GetValue(CommandProperty())))) {
        // Executing may replace the command bound to the property, so this reference keeps the
        // running one alive until it returns.
        Xaml::Ptr<Xaml::ICommand> held(command);
        const Xaml::Value parameter(Xaml::Ptr<Xaml::BaseObject>(this));
        if (held->CanExecute(parameter))
            held->Execute(parameter);
    }
}

void SidebarToggleButton::UpdateVisualStates(bool useTransitions) {
    ToggleButton::UpdateVisualStates(useTransitions);
    Xaml::VisualStateManager::GoToState(this, isOpen() ? "Enabled" : "Disabled", useTransitions);
}

void SidebarToggleButton::OnRoutedEvent(const Xaml::RoutedEventArgs& args) {
    ToggleButton::OnRoutedEvent(args);
    const bool entered = args.routedEvent == &MouseEnterEvent;
    if (!entered && args.routedEvent != &MouseLeaveEvent)
        return;
    // Past the check above the event is one of the two, so anything but an enter is a leave.
    const auto& property = entered ? MouseEnterCommandProperty() : MouseLeaveCommandProperty();
    if (auto* command = dynamic_cast<Xaml::ICommand*>(Xaml::asObject(GetValue(property)))) {
        Xaml::Ptr<Xaml::ICommand> held(command);
        if (held->CanExecute({}))
            held->Execute({});
    }
}

void SidebarToggleButton::OnPropertyChanged(const Xaml::DependencyProperty& property, const Xaml::Value& oldValue,
                                            const Xaml::Value& newValue) {
    ToggleButton::OnPropertyChanged(property, oldValue, newValue);
    // Skips the refresh while there is no template; no transition is played when the flag flips.
    if (&property == &OpenProperty() && templated)
        UpdateVisualStates(false);
    if (&property != &IsCheckedProperty())
        return;
    // With no parent, or one that is not a FrameworkElement, the cast gives null and no state
    // moves.
    if (auto* holder = dynamic_cast<Xaml::FrameworkElement*>(GetParent()))
        Xaml::VisualStateManager::GoToElementState(holder, GetIsChecked() ? "Expanded" : "Collapsed", false);
}

} // namespace Games::Components::GameUI
