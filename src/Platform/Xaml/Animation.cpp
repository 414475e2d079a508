/*
 * Computes the value of an animated property at a given progress, with settings held in dependency
 * properties. Timeline::ValueAt blends between two values, while ObjectAnimationUsingKeyFrames
 * steps through its frames instead. Durations and key times are stored as text and go through
 * ParseTimeSpan whenever they are read.
 */
#include "Platform/Xaml/Animation.h"

#include <cmath>
#include <sstream>

namespace Xaml {

XAML_IMPLEMENT_TYPE(Timeline, "Timeline", &DependencyObject::StaticGetClassType())
XAML_IMPLEMENT_TYPE(DoubleAnimation, "DoubleAnimation", &Timeline::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ColorAnimation, "ColorAnimation", &Timeline::StaticGetClassType())
XAML_IMPLEMENT_TYPE(DiscreteObjectKeyFrame, "DiscreteObjectKeyFrame", &DependencyObject::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ObjectAnimationUsingKeyFrames, "ObjectAnimationUsingKeyFrames", &Timeline::StaticGetClassType())
XAML_IMPLEMENT_TYPE(Storyboard, "Storyboard", &DependencyObject::StaticGetClassType())

std::optional<double> ParseTimeSpan(const std::string& text) {
    // Each further part multiplies the total so far by 60: "0:1:30" runs through 0 and 1 to 90,
    // and a single "2" gives 2.
    double total = 0;
    int parts = 0;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ':')) {
        auto n = parseNumber(part);
        // One part that is no number or is negative, or a fourth part, rejects the whole text.
        if (!n || *n < 0 || ++parts > 3)
            return std::nullopt;
        total = total * 60 + *n;
    }
    // Empty text yields no parts and is refused rather than read as zero.
    if (parts == 0 || !std::isfinite(total))
        return std::nullopt;
    return total;
}

// The static reference makes registration happen once, on the first call; the other property
// accessors work the same way.
const DependencyProperty& Timeline::DurationProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Duration", ValueKind::String, {Value("")});
    return p;
}
const DependencyProperty& Timeline::RepeatBehaviorProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "RepeatBehavior", ValueKind::String, {Value("")});
    return p;
}
const DependencyProperty& Timeline::AutoReverseProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "AutoReverse", ValueKind::Bool, {Value(false)});
    return p;
}

// Text that does not parse counts as 0, which ObjectAnimationUsingKeyFrames takes as a sign to use
// its last key time.
double Timeline::GetDuration() const { return ParseTimeSpan(asString(GetValue(DurationProperty()))).value_or(0.0); }
bool Timeline::RepeatsForever() const { return asString(GetValue(RepeatBehaviorProperty())) == "Forever"; }

namespace {
float mix(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }
} // namespace

// Blends only when both ends are of the same kind, colours and thicknesses field by field. Numbers
// from 10 to 20 at progress 0.25 give 12.5.
Value Timeline::ValueAt(const Value& from, const Value& to, double progress) const {
    if (const Color* a = std::get_if<Color>(&from))
        if (const Color* b = std::get_if<Color>(&to))
            return Value(Color{mix(a->r, b->r, progress), mix(a->g, b->g, progress), mix(a->b, b->b, progress),
                               mix(a->a, b->a, progress)});
    if (const Thickness* a = std::get_if<Thickness>(&from))
        if (const Thickness* b = std::get_if<Thickness>(&to))
            return Value(Thickness(mix(a->left, b->left, progress), mix(a->top, b->top, progress),
                                   mix(a->right, b->right, progress), mix(a->bottom, b->bottom, progress)));
    const double a = asDouble(from, std::nan("")), b = asDouble(to, std::nan(""));
    if (std::isfinite(a) && std::isfinite(b))
        return Value(a + (b - a) * progress);
    // Values that cannot be blended hold the start until progress reaches 1, then switch.
    return progress < 1 ? from : to;
}

// NaN marks an end that was not set, since 0 is a real value to animate from; GetFrom and GetTo
// turn it into an empty Value.
const DependencyProperty& DoubleAnimation::FromProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "From", ValueKind::Double, {Value(std::nan(""))});
    return p;
}
const DependencyProperty& DoubleAnimation::ToProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "To", ValueKind::Double, {Value(std::nan(""))});
    return p;
}
Value DoubleAnimation::GetFrom() const {
    const double v = Get<double>(FromProperty());
    return std::isnan(v) ? Value() : Value(v);
}
Value DoubleAnimation::GetTo() const {
    const double v = Get<double>(ToProperty());
    return std::isnan(v) ? Value() : Value(v);
}

const DependencyProperty& ColorAnimation::FromProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "From", ValueKind::Color);
    return p;
}
const DependencyProperty& ColorAnimation::ToProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "To", ValueKind::Color);
    return p;
}

const DependencyProperty& DiscreteObjectKeyFrame::KeyTimeProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "KeyTime", ValueKind::String, {Value("0")});
    return p;
}
const DependencyProperty& DiscreteObjectKeyFrame::ValueProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Value", ValueKind::Any);
    return p;
}

// Looks at all frames, so their order does not matter; a key time that does not parse counts as 0,
// as does having no frames.
double ObjectAnimationUsingKeyFrames::LastKeyTime() const {
    double last = 0;
    for (const auto& frame : keyFrames)
        last = std::max(last, ParseTimeSpan(asString(frame->GetValue(DiscreteObjectKeyFrame::KeyTimeProperty()))).value_or(0));
    return last;
}

Value ObjectAnimationUsingKeyFrames::GetTo() const {
    return keyFrames.empty() ? Value() : unbox(keyFrames.back()->GetValue(DiscreteObjectKeyFrame::ValueProperty()));
}

// Picks the frame with the latest key time already reached, or from when there is none. With keys
// at 0, 1 and 2 and no duration, progress 0.6 means time 1.2, so the frame at 1 applies.
Value ObjectAnimationUsingKeyFrames::ValueAt(const Value& from, const Value&, double progress) const {
    const double duration = GetDuration() > 0 ? GetDuration() : LastKeyTime();
    const double now = progress * duration;
    Value current = from;
    // Below any key time, so that a frame at 0 can be chosen.
    double best = -1;
    for (const auto& frame : keyFrames) {
        const double at = ParseTimeSpan(asString(frame->GetValue(DiscreteObjectKeyFrame::KeyTimeProperty()))).value_or(0);
        // The small tolerance keeps rounding in progress * duration from missing a key that is
        // just due. Of frames with equal times, the later in the list wins.
        if (at <= now + 1e-9 && at >= best) {
            best = at;
            current = unbox(frame->GetValue(DiscreteObjectKeyFrame::ValueProperty()));
        }
    }
    return current;
}

const DependencyProperty& Storyboard::TargetNameProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "TargetName", ValueKind::String, {Value("")});
    return p;
}
const DependencyProperty& Storyboard::TargetPropertyProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "TargetProperty", ValueKind::String, {Value("")});
    return p;
}

} // namespace Xaml
