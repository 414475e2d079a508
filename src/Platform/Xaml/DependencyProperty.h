#pragma once

#include "Platform/Xaml/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Xaml {

class DependencyObject;
class TypeClass;

struct PropertyMetadata {
    PropertyMetadata(Value defaultValue = {},
                     std::function<void(DependencyObject&, const Value&, const Value&)> changed = nullptr,
                     bool inherits = false, bool bindsTwoWayByDefault = false)
        : defaultValue(std::move(defaultValue)), changed(std::move(changed)), inherits(inherits),
          bindsTwoWayByDefault(bindsTwoWayByDefault) {}

    Value defaultValue;
    std::function<void(DependencyObject&, const Value& oldValue, const Value& newValue)> changed;
    // Inherited values come from the nearest ancestor that sets them.
    bool inherits = false;
    // What the user edits (text, checks, values, selections) goes back to the
    // source unless the binding says otherwise.
    bool bindsTwoWayByDefault = false;
};

class DependencyProperty {
public:
    // Properties are made once, by their owner's static accessor, and live for
    // the process.
    static const DependencyProperty& Register(const TypeClass& owner, std::string name, ValueKind kind,
                                              PropertyMetadata metadata = {},
                                              std::vector<std::string> enumNames = {});

    const std::string& GetName() const { return name; }
    const TypeClass& GetOwnerType() const { return owner; }
    ValueKind GetKind() const { return kind; }
    const PropertyMetadata& GetMetadata() const { return metadata; }
    const Value& GetDefaultValue() const { return metadata.defaultValue; }

    // Reads attribute text as this property's kind; nothing when it does not parse.
    std::optional<Value> FromText(const std::string& text) const;
    // Fits a value from a binding to this property's kind (loosely).
    Value Coerce(const Value& value) const;

private:
    DependencyProperty(const TypeClass& owner, std::string name, ValueKind kind, PropertyMetadata metadata,
                       std::vector<std::string> enumNames);

    const TypeClass& owner;
    std::string name;
    ValueKind kind;
    PropertyMetadata metadata;
    std::vector<std::string> enumNames;
};

} // namespace Xaml
