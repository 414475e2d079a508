#include "Platform/Xaml/ScrollViewer.h"

#include "Platform/Xaml/DrawingContext.h"

#include <algorithm>

namespace Xaml {

XAML_IMPLEMENT_TYPE(ScrollViewer, "ScrollViewer", &ContentControl::StaticGetClassType())

namespace {
constexpr Color barColour{1, 1, 1, 0.35f};
constexpr float barWidth = 4;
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
    for (int i = 0; i < GetVisualChildrenCount(); ++i) {
        UIElement* child = GetVisualChild(i);
        child->Measure({scrolls(HorizontalScrollBarVisibilityProperty()) ? Infinity : available.width,
                        scrolls(VerticalScrollBarVisibilityProperty()) ? Infinity : available.height});
        extent = child->GetDesiredSize();
        desired = {std::min(extent.width, available.width), std::min(extent.height, available.height)};
    }
    return desired;
}

Size ScrollViewer::ArrangeOverride(Size final) {
    if (templated)
        return ContentControl::ArrangeOverride(final);
    offset.x = std::clamp(offset.x, 0.0f, std::max(0.0f, extent.width - final.width));
    offset.y = std::clamp(offset.y, 0.0f, std::max(0.0f, extent.height - final.height));
    for (int i = 0; i < GetVisualChildrenCount(); ++i)
        GetVisualChild(i)->Arrange({-offset.x, -offset.y, std::max(final.width, extent.width),
                                    std::max(final.height, extent.height)});
    return final;
}

void ScrollViewer::OnRoutedEvent(const RoutedEventArgs& args) {
    if (args.handled || args.routedEvent != &MouseWheelEvent || GetScrollableHeight() <= 0)
        return;
    // A notch of the wheel moves a line's worth.
    ScrollToVerticalOffset(offset.y - static_cast<float>(static_cast<const MouseWheelEventArgs&>(args).wheelRotation));
    args.handled = true;
}

void ScrollViewer::Render(DrawingContext& context) {
    ContentControl::Render(context);
    const auto bar = Get<ScrollBarVisibility>(VerticalScrollBarVisibilityProperty());
    if (templated || extent.height <= renderSize.height || bar == ScrollBarVisibility::Hidden ||
        bar == ScrollBarVisibility::Disabled)
        return;
    const float share = renderSize.height / extent.height;
    const float thumb = std::max(12.0f, renderSize.height * share);
    const float top = (renderSize.height - thumb) * (offset.y / GetScrollableHeight());
    context.FillRectangle({renderSize.width - barWidth, top, barWidth, thumb}, barColour);
}

} // namespace Xaml
