/*
 * Keeps an object's property values in three layers, animated over local over styled, and resolves
 * a read through them, then up the inheritance parents if the property inherits, then to the
 * default. A write reads the effective value, changes one layer and reads again, and tells others
 * only if the outcome differs; values from a binding are announced regardless. Every announcement
 * goes through raise, which runs the callbacks in a fixed order. Bindings are held one per
 * property, beside the layers.
 */
#include "Platform/Xaml/DependencyObject.h"

#include "Platform/Xaml/Binding.h"
#include "Platform/Xaml/LifeFlags.h"

namespace Xaml {

XAML_IMPLEMENT_TYPE(DependencyObject, "DependencyObject", nullptr)

DependencyObject::DependencyObject() = default;

DependencyObject::~DependencyObject() {
    // Bindings of the elements this object owns that watch it weakly (by
    // element name) leave it alone from here on.
    EndLifeOf(*this);
    // Expressions unhook from this object first, while it is still whole.
    bindings.clear();
}

// The first layer that holds the property wins: with 9 animated, 5 local and 3 styled this finds
// 9, or 5 without animation. The pointer leads into a map entry and lasts only until that entry is
// erased, so callers copy the value at once.
const Value* DependencyObject::ownValue(const DependencyProperty& property, bool withAnimation) const {
    if (withAnimation)
        if (auto found = animated.find(&property); found != animated.end())
            return &found->second;
    if (auto found = values.find(&property); found != values.end())
        return &found->second;
    if (auto found = styled.find(&property); found != styled.end())
        return &found->second;
    return nullptr;
}

Value DependencyObject::GetValue(const DependencyProperty& property) const {
    if (const Value* own = ownValue(property, true))
        return *own;
    // The nearest ancestor with a value in any layer wins, so a parent's styled value hides a
    // grandparent's local or animated one.
    if (property.GetMetadata().inherits)
        for (const DependencyObject* parent = GetInheritanceParent(); parent; parent = parent->GetInheritanceParent())
            if (const Value* own = parent->ownValue(property, true))
                return *own;
    return property.GetDefaultValue();
}

Value DependencyObject::GetBaseValue(const DependencyProperty& property) const {
    if (const Value* own = ownValue(property, false))
        return *own;
    // Only this object's own animation is left out; ancestors are read with theirs, so an
    // inherited base value still follows an animated parent.
    if (property.GetMetadata().inherits)
        for (const DependencyObject* parent = GetInheritanceParent(); parent; parent = parent->GetInheritanceParent())
            if (const Value* own = parent->ownValue(property, true))
                return *own;
    return property.GetDefaultValue();
}

template <typename Change>
void DependencyObject::changeLayer(const DependencyProperty& property, Change change) {
    // Compares what a reader would see, not the layer itself: styling a property that also has a
    // local value stores the style value but raises nothing.
    const Value oldValue = GetValue(property);
    change();
    const Value newValue = GetValue(property);
    if (!valuesEqual(oldValue, newValue))
        raise(property, oldValue, newValue);
}

void DependencyObject::SetStyleValue(const DependencyProperty& property, const Value& value) {
    changeLayer(property, [&] { styled[&property] = property.Coerce(value); });
}

void DependencyObject::ClearStyleValues() {
    // The layer is emptied before anything is raised, so handlers read what remains, and they may
    // set new style values without disturbing the loop over the moved map.
    auto old = std::move(styled);
    styled.clear();
    // A local or animated value hid the style value, so losing the latter changes nothing for
    // readers.
    for (auto& [property, value] : old)
        if (!values.count(property) && !animated.count(property)) {
            const Value now = GetValue(*property);
            if (!valuesEqual(value, now))
                raise(*property, value, now);
        }
}

void DependencyObject::SetAnimatedValue(const DependencyProperty& property, const Value& value) {
    changeLayer(property, [&] { animated[&property] = property.Coerce(value); });
}

void DependencyObject::ClearAnimatedValue(const DependencyProperty& property) {
    if (animated.count(&property))
        changeLayer(property, [&] { animated.erase(&property); });
}

bool DependencyObject::HasLocalValue(const DependencyProperty& property) const { return values.count(&property) != 0; }

void DependencyObject::SetValue(const DependencyProperty& property, const Value& value) {
    store(property, property.Coerce(value), false);
}

void DependencyObject::SetValueFromBinding(const DependencyProperty& property, const Value& value) {
    store(property, property.Coerce(value), true);
}

void DependencyObject::store(const DependencyProperty& property, const Value& value, bool force) {
    const Value oldValue = GetValue(property);
    values[&property] = value;
    const Value newValue = GetValue(property);
    // The value is stored either way; only the notice is skipped. A local 2 set beneath an
    // animated 9 reads 9 before and after, so SetValue stays silent, while a binding raises with 9
    // as both old and new.
    if (!force && valuesEqual(oldValue, newValue))
        return;
    raise(property, oldValue, newValue);
}

void DependencyObject::ClearValue(const DependencyProperty& property) {
    const Value oldValue = GetValue(property);
    if (values.erase(&property) == 0)
        return;
    const Value newValue = GetValue(property);
    if (!valuesEqual(oldValue, newValue))
        raise(property, oldValue, newValue);
}

void DependencyObject::raise(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    // Taken before the first callback, since a handler may let go of this object while the later
    // steps still need it.
    auto keepAlive = KeepAlive(this);
    // The property's own callback comes first, then the class hook, then subscribed handlers, so
    // the object has already reacted when outsiders hear of the change. Descendants are told last.
    if (property.GetMetadata().changed)
        property.GetMetadata().changed(*this, oldValue, newValue);
    OnPropertyChanged(property, oldValue, newValue);
    changedHandlers.Call(property);
    if (property.GetMetadata().inherits)
        OnInheritedChanged(property);
}

void DependencyObject::OnInheritedChanged(const DependencyProperty&) {}

void DependencyObject::SetBinding(const DependencyProperty& property, const BindingBase& binding) {
    bindings.erase(&property);
    auto expression = std::make_unique<BindingExpression>(*this, property, binding);
    BindingExpression* raw = expression.get();
    // Stored before its first update, so that GetBindingExpression already finds it if a change
    // handler asks during UpdateTarget.
    bindings[&property] = std::move(expression);
    raw->UpdateTarget();
}

void DependencyObject::ClearBinding(const DependencyProperty& property) { bindings.erase(&property); }

BindingExpression* DependencyObject::GetBindingExpression(const DependencyProperty& property) const {
    auto found = bindings.find(&property);
    return found == bindings.end() ? nullptr : found->second.get();
}

int DependencyObject::AddChangedHandler(ChangedHandler handler) { return changedHandlers.Add(std::move(handler)); }
void DependencyObject::RemoveChangedHandler(int id) { changedHandlers.Remove(id); }

void DependencyObject::RefreshOwnBindings() {
    std::vector<const DependencyProperty*> bound;
    for (auto& [property, expression] : bindings)
        bound.push_back(property);
    // An update may replace bindings (a template re-applied), so look each up again.
    for (auto* property : bound)
        if (auto* expression = GetBindingExpression(*property))
            expression->UpdateTarget();
}

void DependencyObject::RefreshBindings() { RefreshOwnBindings(); }

} // namespace Xaml
