/*
 * Turns attribute text into typed values and reads a held Value loosely as another type. The parse
 * functions return nothing instead of a partial result. Single numbers go through parseNumber, and
 * rectangles and thicknesses go through parseNumbers, which calls it for each piece. The loose
 * readings look at which alternative the variant holds and use the fallback or an empty result
 * when none fits. Nothing is kept between calls except a constant table of colour names.
 */
#include "Platform/Xaml/Value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace Xaml {

namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but whitespace must leave here, since substr throws when its start is npos.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for a negative char, which bytes
    // above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string formatNumber(double number) {
    // Whole numbers skip %g, which would print 1000000 as "1e+06". The bound keeps the cast within
    // long long. The rest gets six significant digits, so 1234.5678 reads "1234.57".
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
        return std::to_string(static_cast<long long>(number));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", number);
    return buffer;
}

} // namespace

std::optional<double> parseNumber(const std::string& raw) {
    const std::string text = trim(raw);
    if (text.empty())
        return std::nullopt;
    double number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be consumed: "12px" stops at the p and gives nothing. from_chars
    // ignores the locale and takes no leading plus sign.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return number;
}

std::optional<int> parseInteger(const std::string& text) {
    const auto number = parseNumber(text);
    // The range is tested before the cast, which is undefined for a double no int can hold.
    // Written as a negated "inside" test, it also turns away NaN. "3.0" gives 3, "3.5" nothing.
    if (!number || !(*number >= -2147483648.0 && *number <= 2147483647.0) || *number != std::trunc(*number))
        return std::nullopt;
    return static_cast<int>(*number);
}

// A double is not read here, and neither is numeric text: int 1 is true, but 1.0 and "1" both give
// the fallback.
bool asBool(const Value& value, bool fallback) {
    if (auto b = std::get_if<bool>(&value))
        return *b;
    if (auto i = std::get_if<int>(&value))
        return *i != 0;
    if (auto s = std::get_if<std::string>(&value)) {
        const auto text = lower(trim(*s));
        if (text == "true")
            return true;
        if (text == "false")
            return false;
    }
    return fallback;
}

int asInt(const Value& value, int fallback) {
    if (auto i = std::get_if<int>(&value))
        return *i;
    // Clamping comes before the cast, so 1e40 becomes 2147483647. Fractions are cut toward zero:
    // -2.7 gives -2. NaN and infinities give the fallback.
    if (auto d = std::get_if<double>(&value))
        return std::isfinite(*d) ? static_cast<int>(std::clamp(*d, -2147483648.0, 2147483647.0)) : fallback;
    if (auto b = std::get_if<bool>(&value))
        return *b ? 1 : 0;
    // Parsed text goes round once more as a double to get the same clamping and cutting: "3.9"
    // gives 3.
    if (auto s = std::get_if<std::string>(&value))
        if (auto n = parseNumber(*s))
            return asInt(Value(*n), fallback);
    return fallback;
}

double asDouble(const Value& value, double fallback) {
    if (auto d = std::get_if<double>(&value))
        return *d;
    if (auto i = std::get_if<int>(&value))
        return *i;
    if (auto s = std::get_if<std::string>(&value))
        if (auto n = parseNumber(*s))
            return *n;
    return fallback;
}

std::string asString(const Value& value) {
    if (auto s = std::get_if<std::string>(&value))
        return *s;
    if (auto i = std::get_if<int>(&value))
        return std::to_string(*i);
    if (auto d = std::get_if<double>(&value))
        return formatNumber(*d);
    if (auto b = std::get_if<bool>(&value))
        return *b ? "True" : "False";
    return {};
}

BaseObject* asObject(const Value& value) {
    if (auto p = std::get_if<Ptr<BaseObject>>(&value))
        return p->GetPtr();
    return nullptr;
}

Value unbox(const Value& value) {
    // Takes off one layer only. A value that holds no object casts to null and comes back
    // unchanged.
    if (auto boxed = dynamic_cast<BoxedValue*>(asObject(value)))
        return boxed->value;
    return value;
}

bool valuesEqual(const Value& a, const Value& b) {
    // The held type counts as well as the content: int 1 and double 1.0 are not equal.
    if (a.index() != b.index())
        return false;
    return a == b;
}

std::optional<Color> parseColor(const std::string& raw) {
    // Keys must be lower case, because the lookup lowers the text first.
    static const std::map<std::string, Color> named = {
        {"transparent", {1, 1, 1, 0}}, {"black", {0, 0, 0, 1}},       {"white", {1, 1, 1, 1}},
        {"red", {1, 0, 0, 1}},         {"green", {0, 0.502f, 0, 1}},  {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},        {"yellow", {1, 1, 0, 1}},      {"gray", {0.502f, 0.502f, 0.502f, 1}},
        {"grey", {0.502f, 0.502f, 0.502f, 1}}, {"orange", {1, 0.647f, 0, 1}}, {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},     {"darkgray", {0.663f, 0.663f, 0.663f, 1}},
    };
    const std::string text = trim(raw);
    if (text.empty())
        return std::nullopt;
    if (text[0] != '#') {
        const auto found = named.find(lower(text));
        if (found == named.end())
            return std::nullopt;
        return found->second;
    }
    std::string hex = text.substr(1);
    // Checked up front because stoi throws on text without digits. A lone "#" passes here and
    // fails the length test below.
    if (!std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    // Short forms double each digit: "#f80" becomes "ff8800", then "ffff8800" once the opaque
    // alpha is put in front.
    if (hex.size() == 3 || hex.size() == 4) {
        std::string wide;
        for (char c : hex)
            wide += std::string(2, c);
        hex = wide;
    }
    if (hex.size() == 6)
        hex = "ff" + hex;
    if (hex.size() != 8)
        return std::nullopt;
    // Alpha is the first pair of the text but the last field of Color: "#80ff0000" is red with
    // alpha 128/255, about 0.5.
    const auto channel = [&](int i) { return std::stoi(hex.substr(i * 2, 2), nullptr, 16) / 255.0f; };
    return Color{channel(1), channel(2), channel(3), channel(0)};
}

namespace {

// Numbers separated by commas or spaces; nothing when one does not parse.
std::optional<std::vector<float>> parseNumbers(const std::string& raw) {
    std::vector<float> parts;
    std::string part;
    // The added comma closes the last number, which would otherwise stay in part and be lost.
    const std::string text = raw + ",";
    for (char c : text) {
        if (c == ',' || c == ' ') {
            // Empty pieces are skipped, so "1, 2" and "1,,2" both give two numbers. Empty text
            // gives an empty list, not a failure; callers rely on their count checks to refuse it.
            if (!trim(part).empty()) {
                auto n = parseNumber(part);
                if (!n)
                    return std::nullopt;
                parts.push_back(static_cast<float>(*n));
            }
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

} // namespace

std::optional<Rect> parseRect(const std::string& raw) {
    const auto parts = parseNumbers(raw);
    // The count is tested first so that the indexing after it stays in bounds. Zero sizes pass.
    if (!parts || parts->size() != 4 || (*parts)[2] < 0 || (*parts)[3] < 0)
        return std::nullopt;
    return Rect{(*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]};
}

std::optional<Thickness> parseThickness(const std::string& raw) {
    const auto numbers = parseNumbers(raw);
    if (!numbers)
        return std::nullopt;
    const std::vector<float>& parts = *numbers;
    // "4" sets all four sides; "4,8" sets left and right to 4, top and bottom to 8. Three numbers,
    // or none, do not parse.
    switch (parts.size()) {
    case 1: return Thickness(parts[0]);
    case 2: return Thickness(parts[0], parts[1]);
    case 4: return Thickness(parts[0], parts[1], parts[2], parts[3]);
    default: return std::nullopt;
    }
}

} // namespace Xaml
