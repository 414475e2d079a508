/*
 * Registers dependency properties and converts values to the kind each one declares. Register
 * makes the one instance, whose address then identifies the property, and adds it to its owner
 * type. FromText parses text and reports failure as nullopt, while Coerce takes loosely typed
 * values and always returns one, going through FromText when it gets a string for a kind with its
 * own syntax.
 */
#include "Platform/Xaml/DependencyProperty.h"

#include "Platform/Xaml/Media.h"
#include "Platform/Xaml/Reflection.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <limits>

namespace Xaml {

namespace {

// Sizes are compared first because std::equal takes its length from a alone and would read past a
// shorter b. The characters are unsigned because tolower is undefined for negative values other
// than EOF.
bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // A non-blank character exists by now, so the last position is never before the first: for "
    // ab " they are 1 and 2, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

DependencyProperty::DependencyProperty(const TypeClass& owner, std::string name, ValueKind kind,
                                       PropertyMetadata metadata, std::vector<std::string> enumNames)
    : owner(owner), name(std::move(name)), kind(kind), metadata(std::move(metadata)), enumNames(std::move(enumNames)) {}

const DependencyProperty& DependencyProperty::Register(const TypeClass& owner, std::string name, ValueKind kind,
                                                       PropertyMetadata metadata, std::vector<std::string> enumNames) {
    // A deque keeps addresses stable; properties are never removed.
    static std::deque<DependencyProperty> properties;
    // Built here and then moved in, because the constructor is private and the deque could not
    // call it through emplace_back.
    properties.push_back(DependencyProperty(owner, std::move(name), kind, std::move(metadata), std::move(enumNames)));
    const DependencyProperty& property = properties.back();
    const_cast<TypeClass&>(owner).AddDependencyProperty(&property);
    return property;
}

std::optional<Value> DependencyProperty::FromText(const std::string& raw) const {
    const std::string text = trimmed(raw);
    switch (kind) {
    case ValueKind::Bool:
        if (sameText(text, "true"))
            return Value(true);
        if (sameText(text, "false"))
            return Value(false);
        return std::nullopt;
    case ValueKind::Int:
        if (auto n = parseInteger(text))
            return Value(*n);
        return std::nullopt;
    case ValueKind::Double:
        // Auto is carried as NaN, which is unequal even to itself, so a reader has to test for it
        // with isnan and not with ==.
        if (sameText(text, "Auto") || sameText(text, "NaN"))
            return Value(std::numeric_limits<double>::quiet_NaN());
        if (auto n = parseNumber(text))
            return Value(*n);
        return std::nullopt;
    case ValueKind::Thickness:
        if (auto t = parseThickness(text))
            return Value(*t);
        return std::nullopt;
    case ValueKind::Color:
        if (auto c = parseColor(text))
            return Value(*c);
        return std::nullopt;
    case ValueKind::Rect:
        if (auto r = parseRect(text))
            return Value(*r);
        return std::nullopt;
    case ValueKind::Brush:
        // A null brush is a successful parse that yields an empty Value; nullopt is kept for text
        // that is no brush.
        if (sameText(text, "{x:Null}") || sameText(text, "Null"))
            return Value();
        if (auto c = parseColor(text))
            return Value(Ptr<BaseObject>(new SolidColorBrush(*c)));
        return std::nullopt;
    case ValueKind::Enum:
        // The value is the index of the name, so the order given to Register must match the
        // numbers used in code: with names A, B, C the text "b" gives 1.
        for (size_t i = 0; i < enumNames.size(); ++i)
            if (sameText(enumNames[i], text))
                return Value(static_cast<int>(i));
        return std::nullopt;
    case ValueKind::ImageSource:
        // Blank text means no image and is not a parse failure.
        if (text.empty())
            return Value();
        return Value(Ptr<BaseObject>(new BitmapImage(text)));
    case ValueKind::String:
    case ValueKind::Any:
    case ValueKind::Object:
        // Returns the raw text, not the trimmed one, so spaces around a string are kept.
        return Value(raw);
    }
    return std::nullopt;
}

Value DependencyProperty::Coerce(const Value& value) const {
    // An unset value stays unset and is not replaced by the default.
    if (isUnset(value))
        return value;
    switch (kind) {
    case ValueKind::Bool: return Value(asBool(value, asBool(metadata.defaultValue)));
    case ValueKind::Int: return Value(asInt(value, asInt(metadata.defaultValue)));
    case ValueKind::Double: return Value(asDouble(value, asDouble(metadata.defaultValue)));
    case ValueKind::String: return Value(asString(value));
    case ValueKind::Enum:
        // Text is looked up by name, and an unknown name gives the default; other values are taken
        // as the index itself.
        if (std::holds_alternative<std::string>(value))
            return FromText(std::get<std::string>(value)).value_or(metadata.defaultValue);
        return Value(asInt(value, asInt(metadata.defaultValue)));
    case ValueKind::Brush:
        if (auto c = std::get_if<Color>(&value))
            return Value(Ptr<BaseObject>(new SolidColorBrush(*c)));
        // Text that names no brush leaves the property without one, whereas the kinds below fall
        // back to their default.
        if (std::holds_alternative<std::string>(value))
            return FromText(std::get<std::string>(value)).value_or(Value());
        return value;
    case ValueKind::Thickness:
    case ValueKind::Color:
    case ValueKind::Rect:
    case ValueKind::ImageSource:
        if (std::holds_alternative<std::string>(value))
            return FromText(std::get<std::string>(value)).value_or(metadata.defaultValue);
        return value;
    case ValueKind::Any:
    case ValueKind::Object:
        return value;
    }
    return value;
}

} // namespace Xaml
