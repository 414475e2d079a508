#pragma once

#include "Platform/Xaml/Animation.h"
#include "Platform/Xaml/DependencyObject.h"
#include "Platform/Xaml/Geometry.h"
#include "Platform/Xaml/RoutedEvent.h"

#include <vector>

namespace Xaml {

class DrawingContext;
class View;

enum class Visibility : int { Visible = 0, Hidden = 1, Collapsed = 2 };
enum class FocusNavigationDirection : int { Next = 0, Previous = 1, First = 2, Last = 3 };

// An element of the visual tree: it has a parent, children, visibility, a
// place given by layout, routed input and something to draw.
class UIElement : public DependencyObject {
    XAML_DECLARE_TYPE(UIElement)
public:
    static const DependencyProperty& VisibilityProperty();
    static const DependencyProperty& OpacityProperty();
    static const DependencyProperty& IsHitTestVisibleProperty();
    static const DependencyProperty& EffectProperty();
    static const DependencyProperty& FocusableProperty();
    static const DependencyProperty& ClipToBoundsProperty();
    // A Transform the element is drawn through (about its top left corner).
    static const DependencyProperty& RenderTransformProperty();

    static const RoutedEvent MouseDownEvent, MouseUpEvent, MouseMoveEvent, MouseWheelEvent, MouseEnterEvent,
        MouseLeaveEvent, MouseLeftButtonDownEvent, MouseLeftButtonUpEvent, MouseRightButtonDownEvent,
        MouseRightButtonUpEvent, KeyDownEvent, KeyUpEvent, TextInputEvent, LoadedEvent, UnloadedEvent, InitializedEvent,
        GotFocusEvent, LostFocusEvent;

    ~UIElement() override;

    Visibility GetVisibility() const { return Get<Visibility>(VisibilityProperty()); }
    void SetVisibility(Visibility value) { SetValue(VisibilityProperty(), static_cast<int>(value)); }
    // Visible, every ancestor visible too, and in a view's tree.
    bool GetIsVisible() const;

    UIElement* GetParent() const { return parent; }
    DependencyObject* GetInheritanceParent() const override { return parent; }
    int GetVisualChildrenCount() const { return static_cast<int>(children.size()); }
    UIElement* GetVisualChild(int index) const { return children[static_cast<size_t>(index)].GetPtr(); }

    void AddHandler(const RoutedEvent& event, RoutedEventHandler handler);
    void RemoveHandlers(const RoutedEvent& event);
    // Calls the handlers along the event's route, from this element up.
    void RaiseEvent(const RoutedEventArgs& args);

    // Layout results.
    Size GetDesiredSize() const { return desiredSize; }
    Size GetRenderSize() const { return renderSize; }
    // Where layout put this element, relative to its parent.
    Point GetVisualOffset() const { return visualOffset; }
    // Where it is on the view, in layout units.
    Point PointToView(Point local) const;
    // How much larger than their own units the children are drawn (a Viewbox's scale).
    float GetChildScale() const { return childScale; }
    Rect GetViewBounds() const;

    virtual void Measure(Size available);
    virtual void Arrange(Rect finalRect);

    // Whether a point (local units) falls on something this element paints.
    virtual bool HitTestCore(Point local) const { return false; }
    // The deepest visible, hit-test-visible element under a view point.
    UIElement* HitTest(Point viewPoint);

    virtual void Render(DrawingContext& context) {}
    // Children are drawn, and found under the pointer, only inside this element.
    virtual bool ClipsChildren() const { return Get<bool>(ClipToBoundsProperty()); }

    // Mouse input goes to the capturing element of a tree until it lets go.
    void CaptureMouse();
    void ReleaseMouseCapture();
    UIElement* GetMouseCaptured() const;
    UIElement* GetRoot();

    // Keyboard focus: one element of a tree at a time; keys and characters go
    // to it. Only focusable, visible elements take it.
    bool Focus();
    // Focusable when set so, else as the element's kind is (buttons and
    // editable controls are, panels and text are not).
    bool IsFocusable() const;
    virtual bool IsFocusableByDefault() const { return false; }
    bool GetIsFocused() const { return GetFocusedElement() == this; }
    UIElement* GetFocusedElement() const;
    // Moves focus to the next or previous focusable element in tree order
    // (wrapping), or the first or last; false when there is none to take it.
    bool MoveFocus(FocusNavigationDirection direction);

    // Animations of this element's properties, driven by the view's clock.
    // One with no duration takes its end value at once.
    void BeginAnimation(const DependencyProperty& property, RunningAnimation animation);
    // Ends an animation and drops its value.
    void StopAnimation(const DependencyProperty& property);
    bool HasRunningAnimations() const { return !animations.empty(); }
    // Advances the animations of this element and everything below it.
    void TickAnimations(double time);

    bool IsLoaded() const { return loaded; }
    void RaiseLoaded();
    // The element and everything below it leave the loaded tree (taken out of
    // it, or their view goes); each hears Unloaded once, parents first.
    void RaiseUnloaded();

    void RefreshBindings() override;

protected:
    void AddVisualChild(const Ptr<UIElement>& child);
    void InsertVisualChild(int index, const Ptr<UIElement>& child);
    void RemoveVisualChild(UIElement* child);
    void ClearVisualChildren();
    // Drops this root's focus and capture when they lie in a leaving subtree.
    void ForgetLeaving(UIElement* child);
    void OnInheritedChanged(const DependencyProperty& property) override;

    virtual void OnFocusChanged(bool focused) {}
    // Runs as the element enters a loaded tree, before its Loaded event.
    virtual void OnBeforeLoaded() {}
    // Class handlers run before the instance handlers of the same element.
    virtual void OnRoutedEvent(const RoutedEventArgs& args) {}

    Size desiredSize;
    Size renderSize;
    Point visualOffset;
    float childScale = 1;

private:
    UIElement* parent = nullptr;
    std::vector<Ptr<UIElement>> children;
    std::vector<std::pair<const RoutedEvent*, RoutedEventHandler>> handlers;
    bool loaded = false;
    // The root's record of who has the mouse and the keys. Not references:
    // the tree owns its elements, and a root focusing itself would otherwise
    // own itself. Cleared when the element leaves the tree.
    UIElement* captured = nullptr;
    UIElement* focused = nullptr;
    std::map<const DependencyProperty*, RunningAnimation> animations;
};

} // namespace Xaml
