/*
 * Moves an element's state groups between named states by starting and ending animations. A state
 * change finds the group that has the state, picks a transition for its duration, resolves each
 * timeline of the new storyboard to an element and property, and starts it. Only then are the old
 * state's targets compared with the new ones, so a property both animate is handed over instead of
 * being reset. The group's current state links one call to the next: it decides what to undo and
 * which transition fits.
 */
#include "Platform/Xaml/VisualStateManager.h"

#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/Media.h"

#include <optional>

namespace Xaml {

XAML_IMPLEMENT_TYPE(VisualState, "VisualState", &DependencyObject::StaticGetClassType())
XAML_IMPLEMENT_TYPE(VisualTransition, "VisualTransition", &DependencyObject::StaticGetClassType())
XAML_IMPLEMENT_TYPE(VisualStateGroup, "VisualStateGroup", &DependencyObject::StaticGetClassType())

namespace {

// Registered on first use, so the order in which static objects are set up does not matter. The
// type serves as owner of the attached property below.
const TypeClass& managerType() {
    static const TypeClass& type = Reflection::RegisterType(typeid(VisualStateManager), "VisualStateManager", nullptr, nullptr);
    return type;
}

const DependencyProperty& text(const TypeClass& owner, const char* name) {
    return DependencyProperty::Register(owner, name, ValueKind::String, {Value("")});
}

// Borrowed pointers, meant to be used within a single state change and not stored.
struct Target {
    UIElement* element;
    const DependencyProperty* property;
};

// Takes off one enclosing pair: "(UIElement.Opacity)" becomes "UIElement.Opacity". A token with a
// bracket on one side only stays as it is.
std::string stripParens(std::string token) {
    if (token.size() >= 2 && token.front() == '(' && token.back() == ')')
        token = token.substr(1, token.size() - 2);
    return token;
}

// "Opacity", "(UIElement.Opacity)", "Background.Color" or
// "(Border.Background).(SolidColorBrush.Color)": a property of the element,
// or the colour of its brush (animated as a new brush of that colour).
std::optional<Target> resolve(FrameworkElement* root, const Timeline& timeline) {
    const std::string name = asString(timeline.GetValue(Storyboard::TargetNameProperty()));
    const std::string path = asString(timeline.GetValue(Storyboard::TargetPropertyProperty()));
    // A timeline without a target name animates the root itself.
    auto* element = name.empty() ? root : dynamic_cast<UIElement*>(root->FindName(name));
    // Starting with one empty token keeps back() and tokens[0] valid even for an empty path.
    std::vector<std::string> tokens{""};
    int depth = 0;
    for (char c : path) {
        // Only dots outside parentheses split the path.
        // "(Border.Background).(SolidColorBrush.Color)" gives two tokens, and the dots inside them
        // are left for the owner lookup.
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c == '.' && depth == 0)
            tokens.emplace_back();
        else
            tokens.back() += c;
    }
    const std::string first = stripParens(tokens[0]);
    const TypeClass* owner = element ? element->GetClassType() : nullptr;
    std::string property = first;
    // A qualified name is looked up on the type it names, not on the element's own type. This is
    // what lets a path reach an attached property such as "Grid.Row".
    if (const auto dot = first.find('.'); dot != std::string::npos) {
        owner = Reflection::FindType(first.substr(0, dot));
        property = first.substr(dot + 1);
    }
    const DependencyProperty* found = owner ? owner->FindDependencyProperty(property) : nullptr;
    // A second token is accepted only after a brush property and only if it ends in "Color".
    // "Opacity.Color" and paths of three tokens are refused.
    const bool colourOfBrush = tokens.size() == 2 && found && found->GetKind() == ValueKind::Brush &&
                               stripParens(tokens[1]).ends_with("Color");
    // A target that is not found costs only its own timeline: the callers skip it and go on with
    // the rest of the state.
    if (!element || !found || (tokens.size() > 1 && !colourOfBrush)) {
        GUI::Log(GUI::Warning, "animation target '" + name + "." + path + "' not found");
        return std::nullopt;
    }
    return Target{element, found};
}

// Brushes animate by their colour.
Value animatable(const DependencyProperty& property, const Value& value) {
    if (property.GetKind() != ValueKind::Brush)
        return value;
    // A missing brush, or one that is not a solid colour, counts as Color{}, whose channels are
    // all 0, so the animation starts or ends at transparent.
    auto* brush = dynamic_cast<SolidColorBrush*>(asObject(value));
    return Value(brush ? brush->GetColor() : Color{});
}

void begin(const Target& target, const Timeline& timeline, double transition) {
    const DependencyProperty& property = *target.property;
    // Read before the new animation is begun, so that it is the value on show at this moment.
    const Value current = animatable(property, target.element->GetValue(property));
    RunningAnimation run;
    // The running animation holds a reference to the timeline; the cast is needed because Ptr
    // holds a non-const type.
    run.timeline = Ptr<Timeline>(const_cast<Timeline*>(&timeline));
    // Without From the run starts at the value on show; without To it ends at the property's base
    // value.
    run.from = isUnset(timeline.GetFrom()) ? current : timeline.GetFrom();
    run.to = isUnset(timeline.GetTo()) ? animatable(property, target.element->GetBaseValue(property)) : timeline.GetTo();
    run.duration = timeline.GetDuration();
    const auto* keyFrames = dynamic_cast<const ObjectAnimationUsingKeyFrames*>(&timeline);
    // Key frames without a duration of their own run until the last key: keys at 0 and 0.5 seconds
    // give 0.5.
    if (keyFrames && run.duration <= 0)
        run.duration = keyFrames->LastKeyTime();
    // A state that sets values at once reaches them over the transition's time.
    if (!keyFrames && run.duration <= 0 && transition > 0) {
        // This replaces even an explicit From, to avoid a jump. With To 1, a current value of 0.4
        // and a transition of 0.2 seconds, it runs from 0.4 to 1 in 0.2 seconds. Key frames keep
        // their own timing.
        run.from = current;
        run.duration = transition;
    }
    target.element->BeginAnimation(property, std::move(run));
}

const VisualTransition* chooseTransition(VisualStateGroup& group, const std::string& from, const std::string& to) {
    const VisualTransition* best = nullptr;
    // Below the lowest score, so that a transition naming neither state (score 0) can still be
    // chosen.
    int bestScore = -1;
    for (const auto& transition : group.GetTransitions()) {
        const std::string f = asString(transition->GetValue(VisualTransition::FromProperty()));
        const std::string t = asString(transition->GetValue(VisualTransition::ToProperty()));
        if ((!f.empty() && f != from) || (!t.empty() && t != to))
            continue;
        // Naming From adds 1 and naming To adds 2. Going from Normal to Pressed, a transition with
        // only To="Pressed" (2) beats one with only From="Normal" (1), and one naming both (3)
        // beats either. On a tie the first declared stays.
        const int score = (f.empty() ? 0 : 1) + (t.empty() ? 0 : 2);
        if (score > bestScore) {
            bestScore = score;
            best = transition.GetPtr();
        }
    }
    return best;
}

} // namespace

// Like the accessors after it, this registers its property on the first call and returns the same
// object from then on.
const DependencyProperty& VisualState::NameProperty() {
    static const auto& p = text(StaticGetClassType(), "Name");
    return p;
}
const DependencyProperty& VisualState::StoryboardProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Storyboard", ValueKind::Object);
    return p;
}
const DependencyProperty& VisualTransition::FromProperty() {
    static const auto& p = text(StaticGetClassType(), "From");
    return p;
}
const DependencyProperty& VisualTransition::ToProperty() {
    static const auto& p = text(StaticGetClassType(), "To");
    return p;
}
// Kept as text and parsed when a transition is used, not when it is set.
const DependencyProperty& VisualTransition::GeneratedDurationProperty() {
    static const auto& p = text(StaticGetClassType(), "GeneratedDuration");
    return p;
}
const DependencyProperty& VisualStateGroup::NameProperty() {
    static const auto& p = text(StaticGetClassType(), "Name");
    return p;
}

// Names are compared exactly, and the first match wins if two states share one.
VisualState* VisualStateGroup::FindState(const std::string& name) const {
    for (const auto& state : states)
        if (state->GetName() == name)
            return state.GetPtr();
    return nullptr;
}

const DependencyProperty& VisualStateManager::VisualStateGroupsProperty() {
    static const auto& p = DependencyProperty::Register(managerType(), "VisualStateGroups", ValueKind::Object);
    return p;
}

std::vector<Ptr<VisualStateGroup>>& VisualStateManager::GetVisualStateGroups(FrameworkElement* element) {
    auto* collection = dynamic_cast<VisualStateGroupCollection*>(asObject(element->GetValue(VisualStateGroupsProperty())));
    if (!collection) {
        // The new collection goes straight into a Ptr that the element's property holds, so the
        // returned reference stays good only as long as the element keeps that collection.
        collection = new VisualStateGroupCollection();
        element->SetValue(VisualStateGroupsProperty(), Ptr<BaseObject>(collection));
    }
    return collection->groups;
}

bool VisualStateManager::GoToElementState(FrameworkElement* element, const std::string& name, bool useTransitions) {
    if (!element)
        return false;
    // Reads the property directly, because GetVisualStateGroups would create an empty collection
    // on elements that have none.
    auto* collection = dynamic_cast<VisualStateGroupCollection*>(asObject(element->GetValue(VisualStateGroupsProperty())));
    if (!collection)
        return false;
    // Loops over a copy, whose references keep the groups alive even if the element's list changes
    // while animations are being started. The first group that has the state ends the search.
    for (const auto& group : std::vector<Ptr<VisualStateGroup>>(collection->groups)) {
        Ptr<VisualState> state(group->FindState(name));
        if (!state)
            continue;
        Ptr<VisualState> old = group->current;
        // Asking for the current state again succeeds without restarting its animations.
        if (old == state)
            return true;
        // On a group's first change there is no old state, so the name passed is empty and only
        // transitions without a From can match.
        const VisualTransition* transition =
            useTransitions ? chooseTransition(*group, old ? old->GetName() : "", name) : nullptr;
        // No matching transition, or a duration that does not parse, means 0: the change happens
        // at once.
        const double duration =
            transition ? ParseTimeSpan(asString(transition->GetValue(VisualTransition::GeneratedDurationProperty()))).value_or(0) : 0;

        std::vector<Target> next;
        if (Storyboard* storyboard = state->GetStoryboard())
            for (const auto& timeline : storyboard->GetChildren())
                if (auto target = resolve(element, *timeline)) {
                    // Remembered so that the clean-up below can tell which properties the new
                    // state has taken over.
                    next.push_back(*target);
                    begin(*target, *timeline, duration);
                }
        // What the old state animated and the new one leaves goes back to its base value.
        if (Storyboard* storyboard = old ? old->GetStoryboard() : nullptr)
            for (const auto& timeline : storyboard->GetChildren()) {
                auto target = resolve(element, *timeline);
                if (!target)
                    continue;
                // A property that the new state animates too must be left alone; stopping it here
                // would end the animation just begun.
                bool kept = false;
                for (const auto& t : next)
                    kept = kept || (t.element == target->element && t.property == target->property);
                if (kept)
                    continue;
                if (duration > 0) {
                    // The way back has no timeline in either storyboard, so a plain one fills the
                    // slot and the run carries its own start, end and duration. Runs started by
                    // begin leave releaseWhenDone at its default.
                    RunningAnimation back;
                    back.timeline = MakePtr<Timeline>();
                    back.from = animatable(*target->property, target->element->GetValue(*target->property));
                    back.to = animatable(*target->property, target->element->GetBaseValue(*target->property));
                    back.duration = duration;
                    back.releaseWhenDone = true;
                    target->element->BeginAnimation(*target->property, std::move(back));
                } else {
                    // With no time to run back in, the animation is ended on the spot.
                    target->element->StopAnimation(*target->property);
                }
            }
        // Set last, once the old state has been undone.
        group->current = state;
        return true;
    }
    return false;
}

bool VisualStateManager::GoToState(Control* control, const std::string& name, bool useTransitions) {
    if (!control)
        return false;
    // The control's visual children are asked before the control itself, and the first to have the
    // state ends the search. A child that is not a FrameworkElement casts to null, which
    // GoToElementState answers with false.
    for (int i = 0; i < control->GetVisualChildrenCount(); ++i)
        if (GoToElementState(dynamic_cast<FrameworkElement*>(control->GetVisualChild(i)), name, useTransitions))
            return true;
    return GoToElementState(control, name, useTransitions);
}

} // namespace Xaml
