#pragma once

#include "Platform/Xaml/BaseObject.h"
#include "Platform/Xaml/DependencyProperty.h"
#include "Platform/Xaml/Handlers.h"
#include "Platform/Xaml/Reflection.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Xaml {

class BindingExpression;
class BindingBase;

class DependencyObject : public BaseObject {
    XAML_DECLARE_TYPE(DependencyObject)
public:
    DependencyObject();
    ~DependencyObject() override;

    // Local value, else the inherited one (for inheriting properties), else the default.
    Value GetValue(const DependencyProperty& property) const;
    template <typename T>
    T Get(const DependencyProperty& property) const { return fromValue<T>(GetValue(property)); }
    void SetValue(const DependencyProperty& property, const Value& value);
    void ClearValue(const DependencyProperty& property);
    bool HasLocalValue(const DependencyProperty& property) const;
    // Set here in any layer (local, style or animation).
    bool HasOwnValue(const DependencyProperty& property) const { return ownValue(property, true) != nullptr; }

    // A style's values lie beneath local ones; a running animation's above.
    void SetStyleValue(const DependencyProperty& property, const Value& value);
    void ClearStyleValues();
    void SetAnimatedValue(const DependencyProperty& property, const Value& value);
    void ClearAnimatedValue(const DependencyProperty& property);
    bool IsAnimated(const DependencyProperty& property) const { return animated.count(&property) != 0; }
    // The value without any animation.
    Value GetBaseValue(const DependencyProperty& property) const;

    void SetBinding(const DependencyProperty& property, const BindingBase& binding);
    void ClearBinding(const DependencyProperty& property);
    BindingExpression* GetBindingExpression(const DependencyProperty& property) const;

    using ChangedHandler = std::function<void(const DependencyProperty&)>;
    int AddChangedHandler(ChangedHandler handler);
    void RemoveChangedHandler(int id);

    // Where inherited values come from (the parent element for elements).
    virtual DependencyObject* GetInheritanceParent() const { return nullptr; }
    // Re-reads every binding here and below (after a data-context change).
    virtual void RefreshBindings();

    // Stores a value that came from a binding: change handlers run even when it
    // equals the old one, so a notification always reaches the element.
    void SetValueFromBinding(const DependencyProperty& property, const Value& value);

protected:
    virtual void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {}
    // Inherited property changed at this object: pass it on below.
    virtual void OnInheritedChanged(const DependencyProperty& property);
    void RefreshOwnBindings();

private:
    void store(const DependencyProperty& property, const Value& value, bool force);
    void raise(const DependencyProperty& property, const Value& oldValue, const Value& newValue);
    // This object's own value in any layer, without inheritance or default.
    const Value* ownValue(const DependencyProperty& property, bool withAnimation) const;
    template <typename Change>
    void changeLayer(const DependencyProperty& property, Change change);

    std::map<const DependencyProperty*, Value> values;
    std::map<const DependencyProperty*, Value> styled;
    std::map<const DependencyProperty*, Value> animated;
    std::map<const DependencyProperty*, std::unique_ptr<BindingExpression>> bindings;
    HandlerList<const DependencyProperty&> changedHandlers;
};

} // namespace Xaml
