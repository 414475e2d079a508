#pragma once

#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/ScrollBar.h"

namespace Xaml {

enum class ScrollBarVisibility : int { Disabled = 0, Auto = 1, Hidden = 2, Visible = 3 };

// Shows part of content larger than itself: the wheel scrolls it, and so does
// the vertical bar (drag its thumb, or press the track to move a page); what
// lies outside is neither drawn nor found under the pointer. A direction
// whose scroll bar is Disabled does not scroll: the content gets the width
// (or height) of the viewer.
class ScrollViewer : public ContentControl {
    XAML_DECLARE_TYPE(ScrollViewer)
public:
    static const DependencyProperty& VerticalScrollBarVisibilityProperty();
    static const DependencyProperty& HorizontalScrollBarVisibilityProperty();

    float GetVerticalOffset() const { return offset.y; }
    float GetHorizontalOffset() const { return offset.x; }
    float GetExtentHeight() const { return extent.height; }
    float GetViewportHeight() const { return renderSize.height; }
    float GetScrollableHeight() const { return std::max(0.0f, extent.height - renderSize.height); }
    void ScrollToVerticalOffset(float value);
    void ScrollToHorizontalOffset(float value);

    bool ClipsChildren() const override { return true; }
    // While there is something to scroll, the wheel over a gap between the
    // rows scrolls too, instead of passing to whatever lies behind the page.
    bool HitTestCore(Point) const override { return GetScrollableHeight() > 0; }
    ScrollBar* GetVerticalScrollBar() const { return bar.GetPtr(); }

protected:
    void BuildDefaultVisual() override;
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size final) override;
    void OnRoutedEvent(const RoutedEventArgs& args) override;

private:
    bool scrolls(const DependencyProperty& visibility) const;
    bool barShown(float viewportHeight) const;
    UIElement* content() const;
    Point offset;
    Ptr<ScrollBar> bar;
    Size extent;
};

} // namespace Xaml
