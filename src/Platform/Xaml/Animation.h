#pragma once

#include "Platform/Xaml/DependencyObject.h"

#include <optional>
#include <string>
#include <vector>

namespace Xaml {

// "0:0:0.25" (hours, minutes, seconds) or plain seconds; nothing when it does not parse.
std::optional<double> ParseTimeSpan(const std::string& text);

// A change of one property over time. The storyboard names the target
// element and property through the attached Storyboard.TargetName and
// Storyboard.TargetProperty.
class Timeline : public DependencyObject {
    XAML_DECLARE_TYPE(Timeline)
public:
    static const DependencyProperty& DurationProperty();
    static const DependencyProperty& RepeatBehaviorProperty();
    static const DependencyProperty& AutoReverseProperty();

    double GetDuration() const;
    bool RepeatsForever() const;
    // The explicit start and end values; unset ones come from the property.
    virtual Value GetFrom() const { return {}; }
    virtual Value GetTo() const { return {}; }
    // The value at a point (0 to 1) between from and to.
    virtual Value ValueAt(const Value& from, const Value& to, double progress) const;
};

class DoubleAnimation : public Timeline {
    XAML_DECLARE_TYPE(DoubleAnimation)
public:
    static const DependencyProperty& FromProperty();
    static const DependencyProperty& ToProperty();
    Value GetFrom() const override;
    Value GetTo() const override;
};

class ColorAnimation : public Timeline {
    XAML_DECLARE_TYPE(ColorAnimation)
public:
    static const DependencyProperty& FromProperty();
    static const DependencyProperty& ToProperty();
    Value GetFrom() const override { return GetValue(FromProperty()); }
    Value GetTo() const override { return GetValue(ToProperty()); }
};

class DiscreteObjectKeyFrame : public DependencyObject {
    XAML_DECLARE_TYPE(DiscreteObjectKeyFrame)
public:
    static const DependencyProperty& KeyTimeProperty();
    static const DependencyProperty& ValueProperty();
};

// Sets values at key times, without blending (visibility, text, brushes).
class ObjectAnimationUsingKeyFrames : public Timeline {
    XAML_DECLARE_TYPE(ObjectAnimationUsingKeyFrames)
public:
    std::vector<Ptr<DiscreteObjectKeyFrame>>& GetKeyFrames() { return keyFrames; }
    Value GetTo() const override;
    Value ValueAt(const Value& from, const Value& to, double progress) const override;
    // Seconds to the last key frame, used when no duration is given.
    double LastKeyTime() const;

private:
    std::vector<Ptr<DiscreteObjectKeyFrame>> keyFrames;
};

class Storyboard : public DependencyObject {
    XAML_DECLARE_TYPE(Storyboard)
public:
    static const DependencyProperty& TargetNameProperty();
    static const DependencyProperty& TargetPropertyProperty();
    std::vector<Ptr<Timeline>>& GetChildren() { return children; }
    const std::vector<Ptr<Timeline>>& GetChildren() const { return children; }

private:
    std::vector<Ptr<Timeline>> children;
};

// A property animation at work on one element.
struct RunningAnimation {
    Ptr<Timeline> timeline;
    Value from;
    Value to;
    double duration = 0;
    // Set by the first tick of the view's clock after the animation began.
    double start = -1;
    // A generated return to the base value: the animated value goes when done.
    bool releaseWhenDone = false;
};

} // namespace Xaml
