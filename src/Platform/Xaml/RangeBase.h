#pragma once

#include "Platform/Xaml/Controls.h"

namespace Xaml {

// A value kept between a minimum and a maximum.
class RangeBase : public Control {
    XAML_DECLARE_TYPE(RangeBase)
public:
    static const DependencyProperty& MinimumProperty();
    static const DependencyProperty& MaximumProperty();
    static const DependencyProperty& ValueProperty();
    static const DependencyProperty& SmallChangeProperty();
    static const RoutedEvent ValueChangedEvent;

    double GetMinimum() const { return Get<double>(MinimumProperty()); }
    double GetMaximum() const { return Get<double>(MaximumProperty()); }
    double GetValue() const { return Get<double>(ValueProperty()); }
    void SetValue(double value) { DependencyObject::SetValue(ValueProperty(), value); }
    using DependencyObject::GetValue;
    using DependencyObject::SetValue;
    // Where the value lies between minimum and maximum, 0 to 1.
    double GetFraction() const;

protected:
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

// Shows how far something has come: the template's "PART_Indicator" (or a
// plain bar in the foreground colour) covers the fraction of the track.
class ProgressBar : public RangeBase {
    XAML_DECLARE_TYPE(ProgressBar)
public:
    void Render(DrawingContext& context) override;

protected:
    Size ArrangeOverride(Size final) override;
};

// A value chosen by dragging along a track, or with Left and Right.
class Slider : public RangeBase {
    XAML_DECLARE_TYPE(Slider)
public:
    bool IsFocusableByDefault() const override { return true; }
    bool HitTestCore(Point) const override { return true; }
    void Render(DrawingContext& context) override;

protected:
    void OnRoutedEvent(const RoutedEventArgs& args) override;

private:
    void valueAt(Point viewPosition);
    bool dragging = false;
};

} // namespace Xaml
