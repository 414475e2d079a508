/*
 * Turns the owner's scroll offset into a thumb position, and pointer input back into an offset.
 * The bar keeps no offset of its own: each query reads the viewer, so the two cannot drift apart.
 * A press on the thumb starts a drag and captures the mouse, moves feed dragTo, and the release
 * ends both.
 */
#include "Platform/Xaml/ScrollBar.h"

#include "Platform/Xaml/DrawingContext.h"
#include "Platform/Xaml/ScrollViewer.h"

#include <algorithm>

namespace Xaml {

XAML_IMPLEMENT_TYPE(ScrollBar, "ScrollBar", &FrameworkElement::StaticGetClassType())

namespace {
constexpr Color trackColour{1, 1, 1, 0.08f};
constexpr Color thumbColour{1, 1, 1, 0.35f};
constexpr Color heldColour{1, 1, 1, 0.6f};
} // namespace

bool ScrollBar::active() const { return owner && owner->GetScrollableHeight() > 0; }

float ScrollBar::ThumbHeight() const {
    if (!active())
        return renderSize.height;
    // In a bar of 200 with a viewport of 200, an extent of 800 gives a thumb of 50; an extent of
    // 2000 gives 20, raised to 24. A bar shorter than the minimum is filled whole.
    const float share = owner->GetViewportHeight() / owner->GetExtentHeight();
    return std::min(renderSize.height, std::max(minimumThumb, renderSize.height * share));
}

float ScrollBar::ThumbTop() const {
    if (!active())
        return 0;
    // Offset 300 of a scrollable 600 puts a thumb of 50 halfway down its travel of 150, at 75.
    return (renderSize.height - ThumbHeight()) * (owner->GetVerticalOffset() / owner->GetScrollableHeight());
}

bool ScrollBar::HitTestCore(Point) const { return active(); }

void ScrollBar::Render(DrawingContext& context) {
    if (!active())
        return;
    const float x = renderSize.width - thumbWidth;
    context.FillRectangle({x, 0, thumbWidth, renderSize.height}, trackColour);
    context.FillRectangle({x, ThumbTop(), thumbWidth, ThumbHeight()}, dragging ? heldColour : thumbColour);
}

// Positions come in view units; the bar may sit under a scaled ancestor.
float ScrollBar::localY(const RoutedEventArgs& args) const {
    const Rect bounds = GetViewBounds();
    const float scale = renderSize.height > 0 ? bounds.height / renderSize.height : 1.0f;
    return (static_cast<const MouseEventArgs&>(args).position.y - bounds.y) / (scale > 0 ? scale : 1.0f);
}

void ScrollBar::dragTo(float y) {
    // Travel is also zero while the bar is inactive, so the return below guards the division.
    const float travel = renderSize.height - ThumbHeight();
    if (travel <= 0)
        return;
    // The inverse of ThumbTop: grabbed 10 below its top and held at 85, that thumb gives 75 / 150
    // * 600 = 300.
    owner->ScrollToVerticalOffset((y - grabbedAt) / travel * owner->GetScrollableHeight());
}

void ScrollBar::OnRoutedEvent(const RoutedEventArgs& args) {
    if (args.handled || !owner)
        return;
    if (args.routedEvent == &MouseLeftButtonDownEvent && active()) {
        const float y = localY(args);
        const float top = ThumbTop(), height = ThumbHeight();
        if (y >= top && y < top + height) {
            dragging = true;
            grabbedAt = y - top;
            CaptureMouse();
        } else {
            // The track pages toward the press, a viewport at a time.
            const float page = owner->GetViewportHeight();
            owner->ScrollToVerticalOffset(owner->GetVerticalOffset() + (y < top ? -page : page));
        }
        args.handled = true;
    } else if (args.routedEvent == &MouseMoveEvent && dragging) {
        dragTo(localY(args));
        args.handled = true;
    } else if (args.routedEvent == &MouseLeftButtonUpEvent && dragging) {
        dragging = false;
        ReleaseMouseCapture();
        args.handled = true;
    }
}

} // namespace Xaml
