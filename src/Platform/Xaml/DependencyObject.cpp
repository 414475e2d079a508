#include "Platform/Xaml/DependencyObject.h"

#include "Platform/Xaml/Binding.h"

namespace Xaml {

XAML_IMPLEMENT_TYPE(DependencyObject, "DependencyObject", nullptr)

DependencyObject::DependencyObject() = default;

DependencyObject::~DependencyObject() {
    // Expressions unhook from this object first, while it is still whole.
    bindings.clear();
}

Value DependencyObject::GetValue(const DependencyProperty& property) const {
    if (auto found = values.find(&property); found != values.end())
        return found->second;
    if (property.GetMetadata().inherits)
        for (const DependencyObject* parent = GetInheritanceParent(); parent; parent = parent->GetInheritanceParent())
            if (auto found = parent->values.find(&property); found != parent->values.end())
                return found->second;
    return property.GetDefaultValue();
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
    if (!force && valuesEqual(oldValue, value))
        return;
    raise(property, oldValue, value);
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
    Ptr<DependencyObject> keepAlive(this);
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
