#pragma once

#include "Platform/Xaml/BaseObject.h"
#include "Platform/Xaml/Geometry.h"

#include <optional>
#include <string>
#include <variant>

namespace Xaml {

struct Thickness {
    float left = 0, top = 0, right = 0, bottom = 0;
    Thickness() = default;
    explicit Thickness(float all) : left(all), top(all), right(all), bottom(all) {}
    Thickness(float horizontal, float vertical) : left(horizontal), top(vertical), right(horizontal), bottom(vertical) {}
    Thickness(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    float width() const { return left + right; }
    float height() const { return top + bottom; }
    friend bool operator==(const Thickness&, const Thickness&) = default;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// What a property holds. Enumerations travel as int; anything else that is
// shared (brushes, images, collections, commands, view models) as an object.
using Value = std::variant<std::monostate, bool, int, double, std::string, Thickness, Color, Ptr<BaseObject>, Rect>;

// The kinds a dependency property declares; text from XAML and values from
// bindings are converted to the declared kind.
enum class ValueKind { Any, Bool, Int, Double, String, Thickness, Color, Brush, Enum, Object, ImageSource, Rect };

inline bool isUnset(const Value& value) { return std::holds_alternative<std::monostate>(value); }

// Parsing of attribute text.
std::optional<Color> parseColor(const std::string& text);
std::optional<Thickness> parseThickness(const std::string& text);
std::optional<double> parseNumber(const std::string& text);
// "x,y,width,height" (commas or spaces); a negative width or height does not parse.
std::optional<Rect> parseRect(const std::string& text);
// A whole number an int holds; anything else (a fraction, 1e40) is nothing.
std::optional<int> parseInteger(const std::string& text);

// A plain value kept where only objects go (resource entries such as
// <sys:String>, items of a list).
class BoxedValue : public BaseObject {
public:
    explicit BoxedValue(Value value) : value(std::move(value)) {}
    Value value;
};

// The value itself for a boxed value, else the object.
Value unbox(const Value& value);

template <typename T>
Value toValue(const T& object) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, double> ||
                  std::is_same_v<T, std::string> || std::is_same_v<T, Thickness> || std::is_same_v<T, Color> ||
                  std::is_same_v<T, Rect>)
        return Value(object);
    else if constexpr (std::is_same_v<T, float>)
        return Value(static_cast<double>(object));
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return Value(static_cast<int>(object));
    else if constexpr (std::is_same_v<T, const char*>)
        return Value(std::string(object));
    else
        return Value(Ptr<BaseObject>(object));
}

// Loose readings used by bindings and converters: numbers read as text and
// text reads as a number when it parses; nothing else is guessed.
bool asBool(const Value& value, bool fallback = false);
int asInt(const Value& value, int fallback = 0);
double asDouble(const Value& value, double fallback = 0.0);
std::string asString(const Value& value);
BaseObject* asObject(const Value& value);

template <typename T>
T fromValue(const Value& value) {
    if constexpr (std::is_same_v<T, bool>)
        return asBool(value);
    else if constexpr (std::is_same_v<T, std::string>)
        return asString(value);
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(asDouble(value));
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return static_cast<T>(asInt(value));
    else if constexpr (std::is_same_v<T, Thickness> || std::is_same_v<T, Color> || std::is_same_v<T, Rect>) {
        if (const T* held = std::get_if<T>(&value))
            return *held;
        if (const std::string* text = std::get_if<std::string>(&value)) {
            if constexpr (std::is_same_v<T, Color>)
                return parseColor(*text).value_or(T{});
            else if constexpr (std::is_same_v<T, Rect>)
                return parseRect(*text).value_or(T{});
            else
                return parseThickness(*text).value_or(T{});
        }
        return T{};
    } else {
        // Ptr<X>
        using Element = std::remove_reference_t<decltype(*std::declval<T>())>;
        return T(dynamic_cast<Element*>(asObject(value)));
    }
}


bool valuesEqual(const Value& a, const Value& b);

} // namespace Xaml
