/*
 * Lays the content out at its full size and slides it behind the viewport by a negative offset.
 * Measuring records the extent, arranging clamps the offset against it, and the scroll calls run
 * the arrange step again without a new measure. With a template, both layout steps go to
 * ContentControl instead.
 */
#include "Platform/Xaml/ScrollViewer.h"

#include "Platform/Xaml/DrawingContext.h"

#include <algorithm>

namespace Xaml {

XAML_IMPLEMENT_TYPE(ScrollViewer, "ScrollViewer", &ContentControl::StaticGetClassType())

namespace {
// In the order of ScrollBarVisibility, whose values 0 to 3 are the positions here.
const std::vector<std::string> visibilities = {"Disabled", "Auto", "Hidden", "Visible"};
} // namespace

const DependencyProperty& ScrollViewer::VerticalScrollBarVisibilityProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "VerticalScrollBarVisibility",
                                                        ValueKind::Enum, {Value(3)}, visibilities);
    return p;
}
const DependencyProperty& ScrollViewer::HorizontalScrollBarVisibilityProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "HorizontalScrollBarVisibility",
                                                        ValueKind::Enum, {Value(0)}, visibilities);
    return p;
}

bool ScrollViewer::scrolls(const DependencyProperty& visibility) const {
    return Get<ScrollBarVisibility>(visibility) != ScrollBarVisibility::Disabled;
}

void ScrollViewer::BuildDefaultVisual() {
    ContentControl::BuildDefaultVisual();
    // Last, so it lies over the content's right edge and is asked first.
    if (!bar)
        bar = MakePtr<ScrollBar>(this);
    AddVisualChild(bar);
}

// The bar is a visual child too, so it has to be skipped; null when there is no content.
UIElement* ScrollViewer::content() const {
    for (int i = 0; i < GetVisualChildrenCount(); ++i)
        if (GetVisualChild(i) != bar.GetPtr())
            return GetVisualChild(i);
    return nullptr;
}

// Visible does not force a bar onto content that fits, and Hidden scrolls without one.
bool ScrollViewer::barShown(float viewportHeight) const {
    const auto visibility = Get<ScrollBarVisibility>(VerticalScrollBarVisibilityProperty());
    return (visibility == ScrollBarVisibility::Auto || visibility == ScrollBarVisibility::Visible) &&
           extent.height > viewportHeight;
}

void ScrollViewer::ScrollToVerticalOffset(float value) {
    offset.y = std::clamp(value, 0.0f, GetScrollableHeight());
    ArrangeOverride(renderSize);
}

void ScrollViewer::ScrollToHorizontalOffset(float value) {
    offset.x = std::clamp(value, 0.0f, std::max(0.0f, extent.width - renderSize.width));
    ArrangeOverride(renderSize);
}

Size ScrollViewer::MeasureOverride(Size available) {
    if (templated)
        return ContentControl::MeasureOverride(available);
    Size desired;
    if (UIElement* child = content()) {
        // An infinite limit lets the content report its natural size, which becomes the extent; a
        // disabled direction holds it to the viewer's size.
        child->Measure({scrolls(HorizontalScrollBarVisibilityProperty()) ? Infinity : available.width,
                        scrolls(VerticalScrollBarVisibilityProperty()) ? Infinity : available.height});
        extent = child->GetDesiredSize();
        desired = {std::min(extent.width, available.width), std::min(extent.height, available.height)};
    }
    if (bar)
        bar->Measure({ScrollBar::hitWidth, available.height});
    return desired;
}

Size ScrollViewer::ArrangeOverride(Size final) {
    if (templated)
        return ContentControl::ArrangeOverride(final);
    // Clamped again because the content may have shrunk or the viewer grown: offset 600 with an
    // extent now 500 and a viewport of 200 drops to 300.
    offset.x = std::clamp(offset.x, 0.0f, std::max(0.0f, extent.width - final.width));
    offset.y = std::clamp(offset.y, 0.0f, std::max(0.0f, extent.height - final.height));
    // Content smaller than the viewport is stretched to fill it.
    if (UIElement* child = content())
        child->Arrange({-offset.x, -offset.y, std::max(final.width, extent.width),
                        std::max(final.height, extent.height)});
    if (bar) {
        bar->SetVisibility(barShown(final.height) ? Visibility::Visible : Visibility::Collapsed);
        bar->Arrange({std::max(0.0f, final.width - ScrollBar::hitWidth), 0, std::min(ScrollBar::hitWidth, final.width),
                      final.height});
    }
    return final;
}

void ScrollViewer::OnRoutedEvent(const RoutedEventArgs& args) {
    // With nothing to scroll the event stays unhandled, free for another element to take.
    if (args.handled || args.routedEvent != &MouseWheelEvent || GetScrollableHeight() <= 0)
        return;
    // A notch of the wheel moves a line's worth.
    ScrollToVerticalOffset(offset.y - static_cast<float>(static_cast<const MouseWheelEventArgs&>(args).wheelRotation));
    // Handled even at either end of the range, where the clamp leaves the offset as it was.
    args.handled = true;
}

} // namespace Xaml
