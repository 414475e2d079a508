#pragma once

#include "Platform/Xaml/Controls.h"

namespace Games::Components::GameUI {

// The sidebar's button ("durnholt.SidebarToggleButton"). Checking it moves the
// element holding it to the visual state "Expanded", unchecking to
// "Collapsed"; a click checks it before its command runs, so the item's click
// handler already finds the new state, and the command is handed the button
// itself. A one-shot item's button is never checked. The pointer entering and leaving runs the two bound commands (the
// hover box's show and hide). A button the scenario has locked ("Open"
// false) ignores clicks and shows the visual state "Disabled"; it still
// takes the pointer, so its hover box can say why it is locked. An open one
// shows "Enabled".
class SidebarToggleButton : public Xaml::ToggleButton {
    XAML_DECLARE_TYPE(SidebarToggleButton)
public:
    static const Xaml::DependencyProperty& MouseEnterCommandProperty();
    static const Xaml::DependencyProperty& MouseLeaveCommandProperty();
    static const Xaml::DependencyProperty& OpenProperty();
    bool isOpen() const;
    // Makes the class known to the page loader (once; later calls do nothing).
    static void registerClass();

protected:
    void OnClick() override;
    void UpdateVisualStates(bool useTransitions) override;
    void OnRoutedEvent(const Xaml::RoutedEventArgs& args) override;
    void OnPropertyChanged(const Xaml::DependencyProperty& property, const Xaml::Value& oldValue,
                           const Xaml::Value& newValue) override;
};

} // namespace Games::Components::GameUI
