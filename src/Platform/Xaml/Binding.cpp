/*
 * Keeps a target property in step with a source found by path, and turns values into text for it.
 * UpdateTarget finds the root object, walks the path segment by segment, watching objects on the
 * way, then converts, formats and writes the result; a change on a watched object runs it again
 * from the root. In two-way bindings a change of the target runs UpdateSource, which writes
 * through the leaf, the last object the walk reached. The flags updatingTarget and updatingSource
 * stop one direction from setting off the other. UpdateTarget has to run first, because it fills
 * the leaf.
 */
#include "Platform/Xaml/Binding.h"

#include "Platform/Xaml/DependencyObject.h"
#include "Platform/Xaml/FrameworkElement.h"
#include "Platform/Xaml/LifeFlags.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <utility>

namespace Xaml {

namespace {

// Empty segments are dropped, so "Owner..Name" equals "Owner.Name". An empty path gives no
// segments at all, and UpdateTarget then takes the root object itself as the value.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> segments;
    std::string segment;
    std::istringstream in(path);
    while (std::getline(in, segment, '.'))
        if (!segment.empty())
            segments.push_back(segment);
    return segments;
}

// Elements found by name are dependency objects; anything else (never the
// case for a name) has no flag and is taken as gone.
std::shared_ptr<const bool> lifeFlag(BaseObject* object) {
    if (auto* element = dynamic_cast<DependencyObject*>(object))
        return LifeFlagOf(*element);
    // A flag that is already false makes detach and Leaf::Get pass the object over without
    // following the pointer.
    return std::make_shared<const bool>(false);
}

// Digits of a whole number with a comma between each group of three.
std::string grouped(const std::string& digits) {
    std::string out;
    // The first group may be short: "1234567" has lead 1 and becomes "1,234,567".
    const size_t lead = digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        // The test i >= lead is needed because i - lead is unsigned: for "12345" lead is 2, and at
        // i = 1 the difference wraps to a huge number that divides by 3, which would give
        // "1,2,345".
        if (i != 0 && (i - lead) % 3 == 0 && i >= lead)
            out += ',';
        out += digits[i];
    }
    return out;
}

// A magnitude in fixed point with `decimals` places, then trailing zeros
// beyond `keep` places dropped; split into whole and fraction digits.
std::pair<std::string, std::string> fixedDigits(double magnitude, int decimals, int keep) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
    std::string text = buffer;
    const size_t point = text.find('.');
    std::string whole = text.substr(0, point), fraction = point == std::string::npos ? "" : text.substr(point + 1);
    // With decimals 2 and keep 1, 1.5 is cut from "50" to "5", while 1.25 keeps both digits.
    while (int(fraction.size()) > keep && fraction.back() == '0')
        fraction.pop_back();
    return {whole, fraction};
}

// Returns nothing unless the pattern is a known letter with at most two digits, so that formatItem
// can go on to the custom patterns. Works on the magnitude and puts the sign on last, so padding
// lands behind the minus: D3 turns -7 into "-007".
std::optional<std::string> standardNumber(const std::string& pattern, double number, bool integral) {
    if (pattern.empty() || !std::isalpha(static_cast<unsigned char>(pattern[0])))
        return std::nullopt;
    // -1 means that no count was given; F, N and P then use 2 places and G 15 digits.
    int count = -1;
    if (pattern.size() > 1) {
        // Two digits at most keep the count within 99, so the keep of 99 passed below never drops
        // a trailing zero.
        if (pattern.size() > 3 || !std::all_of(pattern.begin() + 1, pattern.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return std::nullopt;
        count = std::stoi(pattern.substr(1));
    }
    const char kind = char(std::toupper(static_cast<unsigned char>(pattern[0])));
    const bool negative = std::signbit(number) && number != 0.0;
    const double magnitude = std::fabs(number);
    std::string body;
    switch (kind) {
    case 'F':
    case 'N': {
        auto [whole, fraction] = fixedDigits(magnitude, count < 0 ? 2 : count, 99);
        body = (kind == 'N' ? grouped(whole) : whole) + (fraction.empty() ? "" : "." + fraction);
        break;
    }
    case 'P': {
        // The number is taken as a fraction of one: 0.256 with P1 gives "25.6 %".
        auto [whole, fraction] = fixedDigits(magnitude * 100.0, count < 0 ? 2 : count, 99);
        body = grouped(whole) + (fraction.empty() ? "" : "." + fraction) + " %";
        break;
    }
    case 'D': {
        // A double is refused even when it holds a whole number, such as 5.0.
        if (!integral)
            return std::nullopt;
        body = fixedDigits(magnitude, 0, 0).first;
        if (count > int(body.size()))
            body.insert(0, size_t(count - int(body.size())), '0');
        break;
    }
    case 'G': {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*g", count <= 0 ? 15 : count, magnitude);
        body = buffer;
        break;
    }
    default: return std::nullopt;
    }
    // Rounding may leave nothing but zeros, which carry no sign.
    const bool zero = body.find_first_of("123456789") == std::string::npos;
    // -0.001 with F2 has the body "0.00" and stays without a minus.
    return (negative && !zero ? "-" : "") + body;
}

// One section of a custom pattern: the text around the first run of
// placeholders is kept as it is.
std::string customSection(const std::string& section, double magnitude) {
    const size_t first = section.find_first_of("0#");
    // A section without placeholders is plain text, such as "none" in "0;-0;none".
    if (first == std::string::npos)
        return section;
    size_t last = section.find_last_of("0#");
    size_t start = first, end = last + 1;
    // A point or comma right before the first placeholder belongs to the pattern: ".00" turns 0.5
    // into ".50", without a whole digit because no 0 asks for one.
    while (start > 0 && (section[start - 1] == ',' || section[start - 1] == '.'))
        --start;
    const std::string pattern = section.substr(start, end - start);
    const size_t point = pattern.find('.');
    const std::string wholePattern = pattern.substr(0, point);
    const std::string fractionPattern = point == std::string::npos ? "" : pattern.substr(point + 1);
    // Both 0 and # allow a digit, but only 0 insists on it: "0.0#" has places 2 and keep 1, so 1.5
    // gives "1.5" and 1.25 gives "1.25".
    const int places = int(std::count_if(fractionPattern.begin(), fractionPattern.end(), [](char c) { return c == '0' || c == '#'; }));
    const int keep = int(std::count(fractionPattern.begin(), fractionPattern.end(), '0'));
    const int minimumWhole = int(std::count(wholePattern.begin(), wholePattern.end(), '0'));
    auto [whole, fraction] = fixedDigits(magnitude, places, keep);
    if (whole == "0" && minimumWhole == 0)
        whole.clear();
    // Padding comes before grouping, so that added zeros are grouped too: "0,000" turns 12 into
    // "0,012".
    if (int(whole.size()) < minimumWhole)
        whole.insert(0, size_t(minimumWhole - int(whole.size())), '0');
    if (wholePattern.find(',') != std::string::npos)
        whole = grouped(whole);
    return section.substr(0, start) + whole + (fraction.empty() ? "" : "." + fraction) + section.substr(end);
}

std::string customNumber(const std::string& pattern, double number) {
    std::vector<std::string> sections;
    std::string part;
    for (char c : pattern) {
        if (c == ';') {
            sections.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    sections.push_back(part);
    const double magnitude = std::fabs(number);
    // The zero section also takes numbers that look like zero in the first one: with
    // "0.0;-0.0;none", 0.04 would read "0.0" and so gives "none".
    if (sections.size() >= 3 && !sections[2].empty() && customSection(sections[0], magnitude) == customSection(sections[0], 0.0))
        return customSection(sections[2], 0.0);
    // The second section gets the magnitude and brings its own sign: "0;(0)" turns -5 into "(5)".
    // When it is empty, the first section serves, with a minus in front.
    if (number < 0.0 && sections.size() >= 2 && !sections[1].empty())
        return customSection(sections[1], magnitude);
    const std::string text = customSection(sections[0], magnitude);
    // One section: a negative number that does not round to zero gets its sign.
    const bool zero = text.find_first_of("123456789") == std::string::npos;
    return (number < 0.0 && !zero ? "-" : "") + text;
}

std::string formatItem(const std::string& pattern, const Value& value) {
    const Value plain = unbox(value);
    const int* whole = std::get_if<int>(&plain);
    const double* real = std::get_if<double>(&plain);
    if (pattern.empty() || (!whole && !real))
        return asString(plain);
    const double number = whole ? double(*whole) : *real;
    // Infinity and NaN have no digits to lay out.
    if (!std::isfinite(number))
        return asString(plain);
    // Standard patterns go first: "F0" contains a 0 and would otherwise be read as a custom
    // pattern with the text "F".
    if (auto standard = standardNumber(pattern, number, whole != nullptr))
        return *standard;
    if (pattern.find_first_of("0#") != std::string::npos)
        return customNumber(pattern, number);
    return asString(plain);
}

} // namespace

std::string FormatString(const std::string& format, const Value& value) {
    if (format.find('{') == std::string::npos && format.find('}') == std::string::npos)
        return formatItem(format, value);
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are looked for before single ones, so "{{0}}" comes out as "{0}" instead
        // of taking the value.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const size_t close = format.find('}', i);
        // A brace that is never closed is copied along with the rest of the text.
        if (close == std::string::npos) {
            out += format.substr(i);
            break;
        }
        const std::string item = format.substr(i + 1, close - i - 1);
        const size_t colon = item.find(':');
        // The head's index is not read, so "{0}" and "{1}" both take the one value. For "{0,8:F1}"
        // the head is "0,8" and the pattern "F1"; 72.46 becomes "72.5" with four spaces in front.
        const std::string head = item.substr(0, colon), pattern = colon == std::string::npos ? "" : item.substr(colon + 1);
        const size_t comma = head.find(',');
        std::string text = formatItem(pattern, value);
        if (comma != std::string::npos) {
            const std::optional<int> width = parseInteger(head.substr(comma + 1));
            // Comparing first keeps the subtraction below from wrapping, and leaves text longer
            // than the width whole. A positive width aligns to the right, a negative one to the
            // left.
            if (width && std::abs(*width) > int(text.size()) && std::abs(*width) < 1000) {
                const std::string pad(size_t(std::abs(*width)) - text.size(), ' ');
                text = *width > 0 ? pad + text : text + pad;
            }
        }
        out += text;
        i = close;
    }
    return out;
}

// Visibility travels as its enumeration's number: 0 Visible, 2 Collapsed.
bool BooleanToVisibilityConverter::TryConvert(const Value& value, const Value&, Value& result) {
    result = Value(asBool(value) ? 0 : 2);
    return true;
}

bool BooleanToVisibilityConverter::TryConvertBack(const Value& value, const Value&, Value& result) {
    result = Value(asInt(value, 2) == 0);
    return true;
}

// Keeps its own copy of the binding, so it does not depend on the caller's. A template binding's
// name stays one segment, even with a dot in it. Nothing is read from the source until
// UpdateTarget is called.
BindingExpression::BindingExpression(DependencyObject& target, const DependencyProperty& property,
                                     const BindingBase& binding)
    : target(target), property(property), binding(binding.Clone()) {
    if (auto b = dynamic_cast<const Binding*>(&binding))
        segments = splitPath(b->path);
    else if (auto t = dynamic_cast<const TemplateBinding*>(&binding))
        segments = {t->property};
    if (isTwoWay())
        targetHandler = target.AddChangedHandler([this](const DependencyProperty& changed) {
            // UpdateTarget's own write raises this change too; the flag keeps it from going
            // straight back to the source.
            if (&changed == &this->property && !updatingTarget)
                UpdateSource();
        });
}

// The handlers capture this, so they have to come off before the expression goes.
BindingExpression::~BindingExpression() {
    detach();
    if (targetHandler)
        target.RemoveChangedHandler(targetHandler);
}

// OneWayToSource counts as well, because it needs the same handler on the target.
bool BindingExpression::isTwoWay() const {
    auto b = dynamic_cast<const Binding*>(binding.get());
    return b && (b->mode == BindingMode::TwoWay || b->mode == BindingMode::OneWayToSource ||
                 (b->mode == BindingMode::Default && property.GetMetadata().bindsTwoWayByDefault));
}

// An explicit source wins over an element name, and the data context serves when neither is set. A
// null result leaves UpdateTarget with an unset value.
BaseObject* BindingExpression::resolveRoot() const {
    auto* element = dynamic_cast<FrameworkElement*>(&target);
    if (dynamic_cast<const TemplateBinding*>(binding.get()))
        return element ? element->GetTemplatedParent() : nullptr;
    auto* b = static_cast<const Binding*>(binding.get());
    if (b->source)
        return b->source.GetPtr();
    if (!b->elementName.empty()) {
        // An element made from a template names its own scope first; a name
        // the template lacks is the page's around it, as an item's button
        // reaching its list's owner needs.
        for (const UIElement* at = element; at; at = at->GetParent())
            if (auto* framework = dynamic_cast<const FrameworkElement*>(at); framework && framework->GetNameScope())
                if (BaseObject* found = framework->GetNameScope()->Find(b->elementName))
                    return found;
        return nullptr;
    }
    // A binding of the data context itself reads the parent's.
    if (&property == &FrameworkElement::DataContextProperty()) {
        DependencyObject* parent = target.GetInheritanceParent();
        return parent ? asObject(parent->GetValue(property)) : nullptr;
    }
    return asObject(target.GetValue(FrameworkElement::DataContextProperty()));
}

Ptr<BaseObject> BindingExpression::Leaf::Get() const {
    if (strong)
        return strong;
    // The flag is read before the pointer is used, since weak may point to a deleted element.
    if (weak && alive && *alive)
        return KeepAlive(weak);
    return nullptr;
}

void BindingExpression::detach() {
    for (auto& link : links) {
        // The object is gone, and the handlers registered on it too, so its pointer must not be
        // followed.
        if (link.alive && !*link.alive)
            continue;
        // Ids are set only after the matching dynamic_cast in watch succeeded, which is what
        // permits the static_cast.
        if (link.notifyId)
            static_cast<NotifyPropertyChangedBase*>(link.object)->RemovePropertyChangedHandler(link.notifyId);
        if (link.dependencyId)
            static_cast<DependencyObject*>(link.object)->RemoveChangedHandler(link.dependencyId);
    }
    links.clear();
    leaf.Reset();
}

void BindingExpression::watch(BaseObject* object, const std::string& name, Hold hold) {
    Link link{object, hold == Hold::Strong ? Ptr<BaseObject>(object) : nullptr};
    if (hold == Hold::Weak)
        link.alive = lifeFlag(object);
    // An object offering both kinds of notification is followed through this one alone, so a link
    // has one handler at most.
    if (auto notify = dynamic_cast<NotifyPropertyChangedBase*>(object))
        link.notifyId = notify->AddPropertyChangedHandler([this, name](BaseObject&, const std::string& changed) {
            // An empty name means every property changed.
            if (changed.empty() || changed == name)
                UpdateTarget();
        });
    else if (auto dependency = dynamic_cast<DependencyObject*>(object); dependency && dependency != &target)
        link.dependencyId = dependency->AddChangedHandler([this, name](const DependencyProperty& changed) {
            if (changed.GetName() == name)
                UpdateTarget();
        });
    links.push_back(std::move(link));
}

void BindingExpression::UpdateTarget() {
    if (updatingSource)
        return;
    // Starts over every time, because a change in the middle of the path may have put other
    // objects behind it.
    detach();
    auto* b = dynamic_cast<const Binding*>(binding.get());
    const bool toSourceOnly = b && b->mode == BindingMode::OneWayToSource;
    BaseObject* current = resolveRoot();
    // A template binding reads its templated parent, which owns the target.
    const bool fromTemplatedParent = !b;
    // An element found by name may be an ancestor of the target, which owns
    // it: held strongly, the two would keep each other alive for ever.
    const bool fromNamedElement = b && !b->source && !b->elementName.empty();
    Value value = current && !fromTemplatedParent ? Value(Ptr<BaseObject>(current)) : Value();
    for (size_t i = 0; i < segments.size() && current; ++i) {
        const Hold hold = i > 0 ? Hold::Strong
                          : fromTemplatedParent ? Hold::None
                          : fromNamedElement ? Hold::Weak
                                             : Hold::Strong;
        // A OneTime binding sets no handlers, so later changes of the source do not run it again.
        if (!b || b->mode != BindingMode::OneTime)
            watch(current, segments[i], hold);
        // Only two-way bindings write back through the leaf.
        if (b) {
            // Clears both forms of the leaf, or a weakly held first object would remain beside the
            // strong one of the next segment.
            leaf.Reset();
            if (hold == Hold::Weak) {
                leaf.weak = current;
                leaf.alive = lifeFlag(current);
            } else {
                leaf.strong = Ptr<BaseObject>(current);
            }
        }
        if (!Reflection::GetProperty(*current, segments[i], value)) {
            value = Value();
            break;
        }
        value = unbox(value);
        // In the middle of a path only an object can be followed: if "Weight" holds the number 5,
        // "Weight.Unit" leaves the value unset instead of passing on the 5.
        current = i + 1 < segments.size() ? asObject(value) : nullptr;
        if (i + 1 < segments.size() && !current)
            value = Value();
    }
    if (segments.empty() || !leaf)
        leaf.Reset();
    // Returns only here, after the walk, because UpdateSource needs the leaf even when the target
    // is never written.
    if (toSourceOnly)
        return;
    if (b && b->converter) {
        Value converted;
        // When the converter refuses, the unconverted value goes on to the target.
        if (b->converter->TryConvert(value, b->converterParameter, converted))
            value = converted;
    }
    // Only a text target takes the format; an unset value stays unset.
    if (b && !b->stringFormat.empty() && !isUnset(value) &&
        (property.GetKind() == ValueKind::String || property.GetKind() == ValueKind::Any))
        value = Value(FormatString(b->stringFormat, value));
    updatingTarget = true;
    // An unset result writes the property's default, so the target does not keep a value from an
    // earlier source.
    if (isUnset(value))
        target.SetValueFromBinding(property, property.GetDefaultValue());
    else
        target.SetValueFromBinding(property, value);
    updatingTarget = false;
}

void BindingExpression::UpdateSource() {
    auto* b = dynamic_cast<const Binding*>(binding.get());
    if (!b || !leaf || segments.empty())
        return;
    Value value = target.GetValue(property);
    if (b->converter) {
        Value converted;
        // Unlike the way to the target, a refusal ends the write and leaves the source as it was.
        // IValueConverter refuses by default, so a converter without a way back never changes the
        // source.
        if (!b->converter->TryConvertBack(value, b->converterParameter, converted))
            return;
        value = converted;
    }
    // The handle holds the object through the setter call; it is empty when a named element is
    // gone.
    Ptr<BaseObject> holder = leaf.Get();
    if (!holder)
        return;
    // The setter may raise a change that leads back to UpdateTarget. With the flag set that call
    // returns at once, so the links stay as they are during the write.
    updatingSource = true;
    Reflection::SetProperty(*holder, segments.back(), value);
    updatingSource = false;
}

} // namespace Xaml
