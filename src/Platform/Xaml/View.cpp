/*
 * Lays one page out and turns mouse and key input into routed events on its elements. Pixel
 * positions become layout units, then a target is chosen: the element that captured the mouse,
 * else an open popup, else the page. Keys go to the focused element or the root. Drags and popup
 * dismissal come before the ordinary events and can swallow the input. The hovered element is
 * remembered between moves, so that leave and enter events follow from the difference.
 */
#include "Platform/Xaml/View.h"

#include "Platform/Xaml/DragDrop.h"
#include "Platform/Xaml/Popup.h"
#include "Platform/Xaml/Render/ViewRenderer.h"

#include <algorithm>

namespace Xaml {

// The content must not be null, as it is dereferenced at once. The renderer is declared last in
// the class, so it is built when the other members already exist.
View::View(Ptr<FrameworkElement> root) : content(std::move(root)), renderer(std::make_unique<ViewRenderer>(*this)) {
    content->RaiseLoaded();
}

View::~View() {
    // The drag is cancelled while the content is still loaded; the members are released only after
    // this body ends.
    DragDrop::Cancel(content.GetPtr());
    content->RaiseUnloaded();
}

void View::SetSize(uint32_t w, uint32_t h) {
    width = w;
    height = h;
}

// Layout and input both divide by the scale, so zero, negative and NaN become 1.
void View::SetScale(float value) { scale = value > 0 ? value : 1.0f; }

bool View::Update(double seconds) {
    time = seconds;
    // Animations tick before measuring, so the values they set are laid out in the same update.
    // The argument is the clock's reading, not the step since the last call.
    content->TickAnimations(seconds);
    // A width of 1920 pixels at scale 2 gives the page 960 units to lay out in.
    const Size size{width / scale, height / scale};
    content->Measure(size);
    content->Arrange({0, 0, size.width, size.height});
    return true;
}

Point View::toLayout(int x, int y) const { return {x / scale, y / scale}; }

namespace {

// Open popups lie above the page: the last drawn is asked first.
UIElement* hitTest(UIElement& root, Point position) {
    std::vector<UIElement*> popups;
    Popup::CollectOpen(root, popups);
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        if (UIElement* hit = Popup::HitTest(**it, position))
            return hit;
    return root.HitTest(position);
}

// A press outside an open popup and its owner closes it and goes no further:
// it must not reach whatever the popup was covering.
bool dismissPopups(UIElement& root, UIElement* pressed) {
    std::vector<UIElement*> popups;
    Popup::CollectOpen(root, popups);
    bool dismissed = false;
    for (UIElement* popup : popups) {
        UIElement* owner = popup->GetParent();
        bool inside = false;
        // Walks up from the pressed element. A press on the owner or anything inside it leaves the
        // popup open; a press over nothing (null) dismisses every open popup.
        for (UIElement* e = pressed; e && !inside; e = e->GetParent())
            inside = e == popup || e == owner;
        if (!inside) {
            // The list holds bare pointers, so this reference keeps the popup alive while it is
            // being closed.
            Ptr<UIElement> kept(popup);
            Popup::Dismiss(*popup);
            dismissed = true;
        }
    }
    return dismissed;
}

} // namespace

UIElement* View::target(Point position) {
    // Capture wins over position, so an element goes on getting the mouse after the pointer has
    // left it.
    if (UIElement* captured = content->GetMouseCaptured())
        return captured;
    return hitTest(*content, position);
}

// Every element on the way from the root to the one under the pointer is
// hovered: those that leave the chain hear of it first (deepest first), then
// those that join (outermost first).
void View::updateHover(UIElement* over, Point position) {
    if (hovered.GetPtr() == over)
        return;
    // The chains hold references because handlers may change the tree while events are still being
    // raised. Moving between two buttons of one panel raises leave on the first and enter on the
    // second; the panel is in both chains and hears nothing.
    std::vector<Ptr<UIElement>> before, after;
    for (UIElement* e = hovered.GetPtr(); e; e = e->GetParent())
        before.emplace_back(e);
    for (UIElement* e = over; e; e = e->GetParent())
        after.emplace_back(e);
    const auto contains = [](const std::vector<Ptr<UIElement>>& chain, const Ptr<UIElement>& e) {
        return std::find(chain.begin(), chain.end(), e) != chain.end();
    };
    // Stored before any handler runs, so input arriving from inside one compares against the new
    // element.
    hovered = Ptr<UIElement>(over);
    for (auto& e : before)
        if (!contains(after, e))
            e->RaiseEvent(MouseEventArgs(UIElement::MouseLeaveEvent, e.GetPtr(), position));
    for (auto it = after.rbegin(); it != after.rend(); ++it)
        if (!contains(before, *it))
            (*it)->RaiseEvent(MouseEventArgs(UIElement::MouseEnterEvent, it->GetPtr(), position));
}

bool View::MouseMove(int x, int y) {
    const Point position = toLayout(x, y);
    // While dragging, neither hover nor move events are raised; the drag alone follows the
    // pointer.
    if (DragDrop::IsDragging(content.GetPtr())) {
        DragDrop::Move(content.GetPtr(), hitTest(*content, position), position);
        return true;
    }
    Ptr<UIElement> over(target(position));
    // Hover uses the element really under the pointer, even during capture. It comes before the
    // null check so that moving off everything still raises the leave events.
    updateHover(hitTest(*content, position), position);
    if (!over)
        return false;
    MouseEventArgs args(UIElement::MouseMoveEvent, over.GetPtr(), position);
    over->RaiseEvent(args);
    return true;
}

bool View::mouseButton(int x, int y, MouseButton button, bool down) {
    const Point position = toLayout(x, y);
    // Only a left release gets as far as Drop, thanks to the order of the tests. A drop that is
    // taken raises no button event.
    if (!down && button == MouseButton::Left && DragDrop::Drop(content.GetPtr(), hitTest(*content, position), position))
        return true;
    Ptr<UIElement> over(target(position));
    // The target is found before popups close, so it reflects what was on screen at the press.
    if (down && dismissPopups(*content, over.GetPtr()))
        return true;
    if (!over)
        return false;
    // A press focuses the nearest focusable element under the pointer.
    if (down)
        for (UIElement* element = over.GetPtr(); element; element = element->GetParent())
            if (element->Focus())
                break;
    MouseButtonEventArgs general(down ? UIElement::MouseDownEvent : UIElement::MouseUpEvent, over.GetPtr(), position, button);
    over->RaiseEvent(general);
    const RoutedEvent* specific = nullptr;
    if (button == MouseButton::Left)
        specific = down ? &UIElement::MouseLeftButtonDownEvent : &UIElement::MouseLeftButtonUpEvent;
    else if (button == MouseButton::Right)
        specific = down ? &UIElement::MouseRightButtonDownEvent : &UIElement::MouseRightButtonUpEvent;
    if (specific) {
        MouseButtonEventArgs args(*specific, over.GetPtr(), position, button);
        // Left and right buttons raise a second, specific event. Copying the flag lets its
        // handlers see that the general one was already handled. Other buttons raise only the
        // general event.
        args.handled = general.handled;
        over->RaiseEvent(args);
    }
    return true;
}

bool View::MouseButtonDown(int x, int y, MouseButton button) { return mouseButton(x, y, button, true); }
bool View::MouseButtonUp(int x, int y, MouseButton button) { return mouseButton(x, y, button, false); }

bool View::MouseWheel(int x, int y, int wheelRotation) {
    const Point position = toLayout(x, y);
    Ptr<UIElement> over(target(position));
    if (!over)
        return false;
    MouseWheelEventArgs args(UIElement::MouseWheelEvent, over.GetPtr(), position, wheelRotation);
    over->RaiseEvent(args);
    return true;
}

// Keys go to the focused element and bubble up from there.
UIElement* View::keyTarget() const {
    UIElement* focused = content->GetFocusedElement();
    // An element taken out of the page can still be recorded as focused; its root then differs,
    // and the keys go to the page instead.
    return focused && focused->GetRoot() == content.GetPtr() ? focused : content.GetPtr();
}

bool View::KeyDown(Key key) {
    // Escape during a drag is used up by the cancel and never reaches the elements.
    if (key == Key_Escape && DragDrop::IsDragging(content.GetPtr())) {
        DragDrop::Cancel(content.GetPtr());
        return true;
    }
    // The reference keeps the target alive through its handlers, since focus is moved from it
    // afterwards.
    Ptr<UIElement> target(keyTarget());
    KeyEventArgs args(UIElement::KeyDownEvent, target.GetPtr(), key);
    target->RaiseEvent(args);
    // Tab walks the focus when nothing took it; the page keeps that key.
    if (!args.handled && key == Key_Tab && target->MoveFocus(FocusNavigationDirection::Next))
        return true;
    // Keys count as taken only when handled, while the mouse calls return true as soon as there is
    // a target.
    return args.handled;
}

bool View::KeyUp(Key key) {
    Ptr<UIElement> target(keyTarget());
    KeyEventArgs args(UIElement::KeyUpEvent, target.GetPtr(), key);
    target->RaiseEvent(args);
    return args.handled;
}

bool View::Char(uint32_t character) {
    Ptr<UIElement> target(keyTarget());
    TextCompositionEventArgs args(UIElement::TextInputEvent, target.GetPtr(), character);
    target->RaiseEvent(args);
    return args.handled;
}

} // namespace Xaml
