#pragma once

#include "Platform/Xaml/Animation.h"

#include <string>
#include <vector>

namespace Xaml {

class Control;
class FrameworkElement;

class VisualState : public DependencyObject {
    XAML_DECLARE_TYPE(VisualState)
public:
    static const DependencyProperty& NameProperty();
    static const DependencyProperty& StoryboardProperty();
    std::string GetName() const { return asString(GetValue(NameProperty())); }
    Storyboard* GetStoryboard() const { return dynamic_cast<Storyboard*>(asObject(GetValue(StoryboardProperty()))); }
};

// How long the change between two states takes; From and To name the states
// (empty for any).
class VisualTransition : public DependencyObject {
    XAML_DECLARE_TYPE(VisualTransition)
public:
    static const DependencyProperty& FromProperty();
    static const DependencyProperty& ToProperty();
    static const DependencyProperty& GeneratedDurationProperty();
};

// States of which one at a time is current ("CommonStates": Normal,
// MouseOver, Pressed; "CheckStates": Checked, Unchecked; …).
class VisualStateGroup : public DependencyObject {
    XAML_DECLARE_TYPE(VisualStateGroup)
public:
    static const DependencyProperty& NameProperty();
    std::string GetName() const { return asString(GetValue(NameProperty())); }
    std::vector<Ptr<VisualState>>& GetStates() { return states; }
    std::vector<Ptr<VisualTransition>>& GetTransitions() { return transitions; }
    VisualState* GetCurrentState() const { return current.GetPtr(); }
    VisualState* FindState(const std::string& name) const;

private:
    friend class VisualStateManager;
    std::vector<Ptr<VisualState>> states;
    std::vector<Ptr<VisualTransition>> transitions;
    Ptr<VisualState> current;
};

class VisualStateGroupCollection : public BaseObject {
public:
    std::vector<Ptr<VisualStateGroup>> groups;
};

class VisualStateManager {
public:
    static const DependencyProperty& VisualStateGroupsProperty();
    // The groups an element holds (made on first use).
    static std::vector<Ptr<VisualStateGroup>>& GetVisualStateGroups(FrameworkElement* element);

    // Moves the group holding the state to it: the old state's animations end
    // (or run back to the base values over the transition's time), the new
    // state's begin at the next tick of the view's clock. False when no group
    // of the element has the state.
    static bool GoToElementState(FrameworkElement* element, const std::string& state, bool useTransitions);
    // For a control: the states of its template's root (or of its own content).
    static bool GoToState(Control* control, const std::string& state, bool useTransitions);
};

} // namespace Xaml
