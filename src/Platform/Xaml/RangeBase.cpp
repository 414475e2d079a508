/*
 * Keeps a number within a range and shows it as a progress bar or a draggable slider. Changes to
 * the value or its limits pass through RangeBase::OnPropertyChanged, which corrects the value
 * before it announces it, so the controls can set a raw number and rely on the correction. Drawing
 * and layout read the value back as a fraction of the range. Both controls draw themselves only
 * when they have no template.
 */
#include "Platform/Xaml/RangeBase.h"

#include "Platform/Xaml/DrawingContext.h"
#include "Platform/Xaml/Panels.h"

#include <algorithm>
#include <cmath>

namespace Xaml {

XAML_IMPLEMENT_TYPE(RangeBase, "RangeBase", &Control::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ProgressBar, "ProgressBar", &RangeBase::StaticGetClassType())
XAML_IMPLEMENT_TYPE(Slider, "Slider", &RangeBase::StaticGetClassType())

const RoutedEvent RangeBase::ValueChangedEvent{"ValueChanged"};

namespace {
constexpr Color trackColour{1, 1, 1, 0.2f};
constexpr Color barColour{0.18f, 0.49f, 0.27f, 1};
constexpr float thumbWidth = 10;
} // namespace

const DependencyProperty& RangeBase::MinimumProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Minimum", ValueKind::Double, {Value(0.0)});
    return p;
}
const DependencyProperty& RangeBase::MaximumProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Maximum", ValueKind::Double, {Value(100.0)});
    return p;
}
const DependencyProperty& RangeBase::ValueProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "Value", ValueKind::Double, {Value(0.0), nullptr, false, true});
    return p;
}
const DependencyProperty& RangeBase::SmallChangeProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "SmallChange", ValueKind::Double, {Value(1.0)});
    return p;
}

// An empty or reversed range gives 0 instead of a division by zero or a negative span. With limits
// of 50 and 150, a value of 75 gives 0.25.
double RangeBase::GetFraction() const {
    const double span = GetMaximum() - GetMinimum();
    return span > 0 ? std::clamp((GetValue() - GetMinimum()) / span, 0.0, 1.0) : 0.0;
}

void RangeBase::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    Control::OnPropertyChanged(property, oldValue, newValue);
    if (&property != &ValueProperty() && &property != &MinimumProperty() && &property != &MaximumProperty())
        return;
    // The value stays within the range; a bad number becomes the minimum.
    const double low = GetMinimum(), high = std::max(GetMinimum(), GetMaximum());
    const double value = GetValue();
    // In a range of 0 to 100, 130 becomes 100, and so does an old value of 130 when the maximum
    // drops to 100. A maximum below the minimum counts as the minimum, because std::clamp needs
    // its limits in order. NaN is tested first, as clamp would let it through.
    const double kept = std::isfinite(value) ? std::clamp(value, low, high) : low;
    if (kept != value) {
        // Setting the corrected value brings control back into this method, and that inner call
        // raises the event. Returning here keeps listeners from hearing of the same change twice.
        SetValue(kept);
        return;
    }
    if (&property == &ValueProperty()) {
        // A handler may remove this control from the page, so a reference is held until the event
        // has run.
        auto keepAlive = KeepAlive(this);
        RaiseEvent(RoutedEventArgs(ValueChangedEvent, this));
    }
}

Size ProgressBar::ArrangeOverride(Size final) {
    // The first arrange gives the track its actual width, which the indicator's width is worked
    // out from: a track of 200 at a fraction of 0.25 gives 50.
    const Size arranged = RangeBase::ArrangeOverride(final);
    if (!templated)
        return arranged;
    if (auto* indicator = GetTemplateChild("PART_Indicator")) {
        auto* track = GetTemplateChild("PART_Track");
        const float width = track ? track->GetActualWidth() : final.width;
        const float wanted = static_cast<float>(width * GetFraction());
        // The width is set only when it differs, so that a settled bar does not change its own
        // layout on each pass. Both sides are floats, so a stored width compares equal when read
        // back.
        if (indicator->Get<float>(WidthProperty()) != wanted) {
            indicator->SetValue(WidthProperty(), static_cast<double>(wanted));
            // The indicator's new width takes effect in this same layout pass.
            indicator->Measure({final.width, final.height});
            RangeBase::ArrangeOverride(final);
        }
    }
    return arranged;
}

void ProgressBar::Render(DrawingContext& context) {
    Control::Render(context);
    if (templated)
        return;
    Color colour = barColour;
    brushColor(GetValue(TextElement::ForegroundProperty()), colour);
    context.FillRectangle({0, 0, static_cast<float>(renderSize.width * GetFraction()), renderSize.height}, colour);
}

void Slider::Render(DrawingContext& context) {
    Control::Render(context);
    if (templated)
        return;
    // The thumb's left edge travels over the width less the thumb. At 110 wide and a fraction of
    // 0.5, x is 50, the thumb covers 50 to 60, and the filled part of the track ends at 55, under
    // its middle.
    const float usable = std::max(0.0f, renderSize.width - thumbWidth);
    const float x = static_cast<float>(usable * GetFraction());
    context.FillRectangle({thumbWidth / 2, renderSize.height / 2 - 2, usable, 4}, trackColour);
    context.FillRectangle({thumbWidth / 2, renderSize.height / 2 - 2, x, 4}, barColour);
    Color thumb{1, 1, 1, 1};
    brushColor(GetValue(TextElement::ForegroundProperty()), thumb);
    context.FillRectangle({x, 0, thumbWidth, renderSize.height}, thumb);
}

// Reverses the placing done in Render, putting the thumb's middle under the pointer. For a slider
// 110 wide at view x 20, a pointer at 75 gives (75 - 20 - 5) / 100 = 0.5. The usable width is at
// least 1 here because it divides.
void Slider::valueAt(Point viewPosition) {
    const float usable = std::max(1.0f, renderSize.width - thumbWidth);
    const double fraction = std::clamp((viewPosition.x - GetViewBounds().x - thumbWidth / 2) / usable, 0.0f, 1.0f);
    SetValue(GetMinimum() + fraction * (GetMaximum() - GetMinimum()));
}

void Slider::OnRoutedEvent(const RoutedEventArgs& args) {
    if (args.handled)
        return;
    if (args.routedEvent == &MouseLeftButtonDownEvent) {
        dragging = true;
        // With the mouse captured, the drag goes on when the pointer leaves the slider. The press
        // itself already moves the value.
        CaptureMouse();
        valueAt(static_cast<const MouseEventArgs&>(args).position);
        args.handled = true;
    } else if (args.routedEvent == &MouseMoveEvent && dragging) {
        valueAt(static_cast<const MouseEventArgs&>(args).position);
        args.handled = true;
    } else if (args.routedEvent == &MouseLeftButtonUpEvent && dragging) {
        dragging = false;
        ReleaseMouseCapture();
        args.handled = true;
    } else if (args.routedEvent == &KeyDownEvent) {
        const Key key = static_cast<const KeyEventArgs&>(args).key;
        // Other keys stay unhandled so that they can serve something else.
        if (key != Key_Left && key != Key_Right)
            return;
        const double step = Get<double>(SmallChangeProperty());
        // A step past either end needs no check here, as OnPropertyChanged pulls the value back.
        SetValue(GetValue() + (key == Key_Right ? step : -step));
        args.handled = true;
    }
}

} // namespace Xaml
