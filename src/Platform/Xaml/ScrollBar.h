#pragma once

#include "Platform/Xaml/FrameworkElement.h"

namespace Xaml {

class ScrollViewer;

// The vertical bar of a scroll viewer without a template, along its right
// edge: the thumb is dragged, a press on the track above or below it moves
// by a page. It draws and takes input only while there is something to scroll.
class ScrollBar : public FrameworkElement {
    XAML_DECLARE_TYPE(ScrollBar)
public:
    // The width the bar takes input over; the thumb drawn is narrower.
    static constexpr float hitWidth = 14;
    static constexpr float thumbWidth = 6;
    static constexpr float minimumThumb = 24;

    explicit ScrollBar(ScrollViewer* owner = nullptr) : owner(owner) {}

    // The thumb's top and height in the bar's units.
    float ThumbTop() const;
    float ThumbHeight() const;
    bool IsDragging() const { return dragging; }

    bool HitTestCore(Point local) const override;
    void Render(DrawingContext& context) override;

protected:
    void OnRoutedEvent(const RoutedEventArgs& args) override;

private:
    bool active() const;
    float localY(const RoutedEventArgs& args) const;
    void dragTo(float y);

    ScrollViewer* owner;
    bool dragging = false;
    float grabbedAt = 0;
};

} // namespace Xaml
