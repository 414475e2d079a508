/*
 * Keeps the tree of elements and runs what travels through it: events, focus, mouse capture,
 * loading, animation ticks and hit tests. Parents own their children, while a child holds a plain
 * pointer to its parent, so each path that takes a child out must clear that pointer. Focus and
 * capture are stored in the root alone, and other elements climb to it to read or change them.
 * Handlers may change the tree while it is being walked, which is why many loops run over copies
 * and hold references to elements.
 */
#include "Platform/Xaml/UIElement.h"

#include "Platform/Xaml/Popup.h"

#include <algorithm>
#include <cmath>

namespace Xaml {

XAML_IMPLEMENT_TYPE(UIElement, "UIElement", &DependencyObject::StaticGetClassType())

const RoutedEvent UIElement::MouseDownEvent{"MouseDown"};
const RoutedEvent UIElement::MouseUpEvent{"MouseUp"};
const RoutedEvent UIElement::MouseMoveEvent{"MouseMove"};
const RoutedEvent UIElement::MouseWheelEvent{"MouseWheel"};
// Direct events stop at the element they are raised on. Entering, leaving, loading and unloading
// concern one element, so its ancestors do not hear of them through the route.
const RoutedEvent UIElement::MouseEnterEvent{"MouseEnter", RoutingStrategy::Direct};
const RoutedEvent UIElement::MouseLeaveEvent{"MouseLeave", RoutingStrategy::Direct};
const RoutedEvent UIElement::MouseLeftButtonDownEvent{"MouseLeftButtonDown"};
const RoutedEvent UIElement::MouseLeftButtonUpEvent{"MouseLeftButtonUp"};
const RoutedEvent UIElement::MouseRightButtonDownEvent{"MouseRightButtonDown"};
const RoutedEvent UIElement::MouseRightButtonUpEvent{"MouseRightButtonUp"};
const RoutedEvent UIElement::KeyDownEvent{"KeyDown"};
const RoutedEvent UIElement::KeyUpEvent{"KeyUp"};
const RoutedEvent UIElement::TextInputEvent{"TextInput"};
const RoutedEvent UIElement::LoadedEvent{"Loaded", RoutingStrategy::Direct};
const RoutedEvent UIElement::UnloadedEvent{"Unloaded", RoutingStrategy::Direct};
const RoutedEvent UIElement::InitializedEvent{"Initialized", RoutingStrategy::Direct};
const RoutedEvent UIElement::GotFocusEvent{"GotFocus"};
const RoutedEvent UIElement::LostFocusEvent{"LostFocus"};

// Registered on the first call; later calls return the same object. Its address serves as the
// property's identity, for example as the key of the animations map.
const DependencyProperty& UIElement::ClipToBoundsProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "ClipToBounds", ValueKind::Bool, {Value(false)});
    return p;
}

const DependencyProperty& UIElement::RenderTransformProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "RenderTransform", ValueKind::Object);
    return p;
}

const DependencyProperty& UIElement::FocusableProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Focusable", ValueKind::Bool, {Value(false)});
    return p;
}

UIElement* UIElement::GetFocusedElement() const {
    const UIElement* element = this;
    while (element->parent)
        element = element->parent;
    return element->focused;
}

// The registered default of false does not decide here: without a value of its own, the element
// follows IsFocusableByDefault, so a text box takes focus with nothing set.
bool UIElement::IsFocusable() const {
    return HasOwnValue(FocusableProperty()) ? Get<bool>(FocusableProperty()) : IsFocusableByDefault();
}

bool UIElement::Focus() {
    if (!IsFocusable() || !GetIsVisible())
        return false;
    UIElement* root = GetRoot();
    if (root->focused == this)
        return true;
    UIElement* previous = root->focused;
    // The handlers below may take the old element out of the tree, so it is held until they have
    // run.
    auto old = KeepAlive(previous);
    // Recorded before any notice goes out, so LostFocus handlers already find the new element when
    // they ask for the focused one.
    root->focused = this;
    if (previous) {
        previous->OnFocusChanged(false);
        previous->RaiseEvent(RoutedEventArgs(LostFocusEvent, previous));
    }
    OnFocusChanged(true);
    RaiseEvent(RoutedEventArgs(GotFocusEvent, this));
    return true;
}

namespace {
// Lists the elements parents first, then children in order, which is the tab order. An element
// that is not visible hides its whole subtree, but one that merely cannot take focus still has its
// children searched.
void collectFocusable(UIElement* element, std::vector<UIElement*>& out) {
    if (element->GetVisibility() != Visibility::Visible)
        return;
    if (element->IsFocusable())
        out.push_back(element);
    for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
        collectFocusable(element->GetVisualChild(i), out);
}
} // namespace

bool UIElement::MoveFocus(FocusNavigationDirection direction) {
    std::vector<UIElement*> order;
    collectFocusable(GetRoot(), order);
    if (order.empty())
        return false;
    // Gives the end when nothing has focus, or when the focused element has since been hidden or
    // made unfocusable. Next then starts at the first element and Previous at the last.
    const auto at = std::find(order.begin(), order.end(), GetFocusedElement());
    const int count = static_cast<int>(order.size());
    int index = 0;
    switch (direction) {
    case FocusNavigationDirection::First: index = 0; break;
    case FocusNavigationDirection::Last: index = count - 1; break;
    case FocusNavigationDirection::Next: index = at == order.end() ? 0 : static_cast<int>(at - order.begin() + 1) % count; break;
    case FocusNavigationDirection::Previous:
        // Adding count before the remainder keeps the index from going negative: with 3 elements,
        // Previous from 0 gives (0 + 2) % 3 = 2.
        index = at == order.end() ? count - 1 : static_cast<int>(at - order.begin() + count - 1) % count;
        break;
    }
    return order[static_cast<size_t>(index)]->Focus();
}

const DependencyProperty& UIElement::VisibilityProperty() {
    // The names are listed in the order of the Visibility enum's numbers, since GetVisibility
    // reads the stored number back as that enum.
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Visibility", ValueKind::Enum,
                                                        {Value(0), nullptr, false}, {"Visible", "Hidden", "Collapsed"});
    return p;
}

const DependencyProperty& UIElement::OpacityProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Opacity", ValueKind::Double, {Value(1.0)});
    return p;
}

const DependencyProperty& UIElement::IsHitTestVisibleProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "IsHitTestVisible", ValueKind::Bool, {Value(true)});
    return p;
}

const DependencyProperty& UIElement::EffectProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Effect", ValueKind::Object);
    return p;
}

UIElement::~UIElement() {
    // A child can outlive its parent when someone else holds a reference, and must not keep a
    // pointer to a destroyed one.
    for (auto& child : children)
        child->parent = nullptr;
}

// Shown only inside a view's tree: content a control has not yet taken into
// its tree (a collapsed panel's controls are never laid out) is not on screen,
// whatever its own Visibility says.
bool UIElement::GetIsVisible() const {
    if (!loaded)
        return false;
    for (const UIElement* element = this; element; element = element->parent)
        if (element->GetVisibility() != Visibility::Visible)
            return false;
    return true;
}

void UIElement::AddVisualChild(const Ptr<UIElement>& child) { InsertVisualChild(GetVisualChildrenCount(), child); }

void UIElement::InsertVisualChild(int index, const Ptr<UIElement>& child) {
    if (!child)
        return;
    // Leaving the old parent comes before the index is clamped, because that parent may be this
    // element. Moving the first of three children to index 3 leaves two behind, so the index
    // becomes 2.
    if (child->parent)
        child->parent->RemoveVisualChild(child.GetPtr());
    index = std::clamp(index, 0, GetVisualChildrenCount());
    children.insert(children.begin() + index, child);
    child->parent = this;
    // Only roots keep focus and capture; a root joining a tree gives them up,
    // so nothing is left pointing into its subtree once it leaves.
    child->focused = nullptr;
    child->captured = nullptr;
    // The child now sees this element's inherited values (its data context).
    child->RefreshBindings();
    if (loaded)
        child->RaiseLoaded();
}

void UIElement::RemoveVisualChild(UIElement* child) {
    auto found = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.GetPtr() == child; });
    if (found == children.end())
        return;
    // The list may hold the last reference, and the child is still needed after it is erased.
    Ptr<UIElement> keep = *found;
    // Must run while the child's parent pointer is intact: the root is reached through this
    // element, and the focused element is recognised by climbing to the child.
    GetRoot()->ForgetLeaving(child);
    children.erase(found);
    keep->parent = nullptr;
    keep->RaiseUnloaded();
}

void UIElement::ClearVisualChildren() {
    // The list is emptied before any Unloaded handler runs, so handlers find no half-removed
    // children. The parent pointers stay set until ForgetLeaving has used them.
    auto old = std::move(children);
    children.clear();
    UIElement* root = GetRoot();
    for (auto& child : old) {
        root->ForgetLeaving(child.GetPtr());
        child->parent = nullptr;
        child->RaiseUnloaded();
    }
}

// Call it on the root, whose fields are the ones in use. Focus and capture are dropped without
// raising LostFocus or calling OnFocusChanged.
void UIElement::ForgetLeaving(UIElement* child) {
    auto within = [child](const UIElement* element) {
        for (; element; element = element->parent)
            if (element == child)
                return true;
        return false;
    };
    if (within(focused))
        focused = nullptr;
    if (within(captured))
        captured = nullptr;
}

void UIElement::OnInheritedChanged(const DependencyProperty& property) {
    // A child with a local value does not see the inherited one, so its branch is left alone.
    for (auto& child : std::vector<Ptr<UIElement>>(children))
        if (!child->HasLocalValue(property))
            child->RefreshBindings();
}

void UIElement::RefreshBindings() {
    RefreshOwnBindings();
    for (auto& child : std::vector<Ptr<UIElement>>(children))
        child->RefreshBindings();
}

void UIElement::AddHandler(const RoutedEvent& event, RoutedEventHandler handler) {
    handlers.emplace_back(&event, std::move(handler));
}

void UIElement::RemoveHandlers(const RoutedEvent& event) {
    // Events are matched by address, not by name, and every handler of this element for the event
    // goes.
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [&](const auto& h) { return h.first == &event; }),
                   handlers.end());
}

void UIElement::RaiseEvent(const RoutedEventArgs& args) {
    if (!args.source)
        const_cast<RoutedEventArgs&>(args).source = this;
    // The parent is read only after the element's handlers have run, so an element they take out
    // of the tree ends the route there. The reference keeps it alive until then.
    for (Ptr<UIElement> element(this); element; element = Ptr<UIElement>(element->parent)) {
        // Class handling runs even when the event is already handled; the flag holds back only the
        // instance handlers below.
        element->OnRoutedEvent(args);
        // Works on a copy, since a handler may add or remove handlers. One added now waits for the
        // next event, and one removed now still runs this time.
        const auto snapshot = element->handlers;
        for (const auto& [event, handler] : snapshot)
            if (event == args.routedEvent && !args.handled)
                handler(element.GetPtr(), args);
        if (args.routedEvent->strategy == RoutingStrategy::Direct)
            break;
    }
}

UIElement* UIElement::GetRoot() {
    UIElement* element = this;
    while (element->parent)
        element = element->parent;
    return element;
}

void UIElement::CaptureMouse() { GetRoot()->captured = this; }

void UIElement::ReleaseMouseCapture() {
    UIElement* root = GetRoot();
    // Only the holder can let go, so a late release does not take the mouse from another element.
    if (root->captured == this)
        root->captured = nullptr;
}

UIElement* UIElement::GetMouseCaptured() const {
    const UIElement* element = this;
    while (element->parent)
        element = element->parent;
    return element->captured;
}

void UIElement::BeginAnimation(const DependencyProperty& property, RunningAnimation animation) {
    auto keepAlive = KeepAlive(this);
    // Any earlier animation of the property goes first. Otherwise it would overwrite the value on
    // the next tick, even when the new one has no duration and ends at once.
    animations.erase(&property);
    if (animation.duration <= 0) {
        if (animation.releaseWhenDone)
            ClearAnimatedValue(property);
        else
            SetAnimatedValue(property, animation.timeline->ValueAt(animation.from, animation.to, 1.0));
        return;
    }
    // Shows the start value now instead of waiting for the first tick.
    SetAnimatedValue(property, animation.timeline->ValueAt(animation.from, animation.to, 0.0));
    animations[&property] = std::move(animation);
}

void UIElement::StopAnimation(const DependencyProperty& property) {
    animations.erase(&property);
    ClearAnimatedValue(property);
}

void UIElement::TickAnimations(double time) {
    auto keepAlive = KeepAlive(this);
    // Runs over a copy, because finished animations are erased inside the loop and setting a value
    // can start or stop others.
    for (auto& [property, running] : std::map<const DependencyProperty*, RunningAnimation>(animations)) {
        // A negative start means not yet ticked: the clock of an animation begins at its first
        // tick, not when BeginAnimation was called.
        if (running.start < 0)
            animations[property].start = running.start = time;
        const bool reverses = running.timeline->Get<bool>(Timeline::AutoReverseProperty());
        const double cycle = running.duration * (reverses ? 2 : 1);
        double elapsed = std::max(0.0, time - running.start);
        const bool done = !running.timeline->RepeatsForever() && elapsed >= cycle;
        // A finished animation is pinned to the full cycle, because the remainder at exactly one
        // cycle would be 0 and throw it back to its start.
        if (!done)
            elapsed = std::fmod(elapsed, cycle);
        else
            elapsed = cycle;
        double progress = std::min(1.0, elapsed / running.duration);
        // The way back counts down. With a duration of 2 the cycle is 4, so 3 elapsed gives 2 -
        // 1.5 = 0.5, and the end of the cycle gives 0, the start value.
        if (reverses && elapsed > running.duration)
            progress = std::max(0.0, 2.0 - elapsed / running.duration);
        if (done && running.releaseWhenDone) {
            animations.erase(property);
            ClearAnimatedValue(*property);
            continue;
        }
        SetAnimatedValue(*property, running.timeline->ValueAt(running.from, running.to, progress));
        // Only the entry goes; the last animated value stays in force until StopAnimation or
        // another animation changes it.
        if (done)
            animations.erase(property);
    }
    for (auto& child : std::vector<Ptr<UIElement>>(children))
        child->TickAnimations(time);
}

void UIElement::RaiseLoaded() {
    if (loaded)
        return;
    // Set before the hooks run, so a child they add is loaded by InsertVisualChild at once. The
    // loop below then meets it again, and the check above keeps it from hearing Loaded twice.
    loaded = true;
    OnBeforeLoaded();
    RaiseEvent(RoutedEventArgs(LoadedEvent, this));
    for (auto& child : std::vector<Ptr<UIElement>>(children))
        child->RaiseLoaded();
}

void UIElement::RaiseUnloaded() {
    if (!loaded)
        return;
    auto keepAlive = KeepAlive(this);
    loaded = false;
    RaiseEvent(RoutedEventArgs(UnloadedEvent, this));
    for (auto& child : std::vector<Ptr<UIElement>>(children))
        child->RaiseUnloaded();
}

Point UIElement::PointToView(Point local) const {
    for (const UIElement* element = this; element; element = element->parent) {
        local.x += element->visualOffset.x;
        local.y += element->visualOffset.y;
        if (element->parent) {
            // An offset is in the units of the parent's children, so the parent's scale applies
            // after it is added. A child at 10 in a parent at 5 with scale 2 lies at (0 + 10) * 2
            // + 5 = 25.
            local.x *= element->parent->childScale;
            local.y *= element->parent->childScale;
        }
    }
    return local;
}

Rect UIElement::GetViewBounds() const {
    const Point origin = PointToView({0, 0});
    float scale = 1;
    // Starts at the parent, since an element's own child scale enlarges its children and not
    // itself.
    for (const UIElement* element = parent; element; element = element->parent)
        scale *= element->childScale;
    return {origin.x, origin.y, renderSize.width * scale, renderSize.height * scale};
}

void UIElement::Measure(Size available) { desiredSize = {}; }

void UIElement::Arrange(Rect finalRect) {
    visualOffset = {finalRect.x, finalRect.y};
    renderSize = {finalRect.width, finalRect.height};
}

UIElement* UIElement::HitTest(Point viewPoint) {
    if (GetVisibility() != Visibility::Visible || !Get<bool>(IsHitTestVisibleProperty()))
        return nullptr;
    // The point arrives in the units of the parent's children, which are view units only for a
    // root. Taking off the offset and then dividing by the child scale undoes PointToView one
    // level at a time.
    const Point local{viewPoint.x - visualOffset.x, viewPoint.y - visualOffset.y};
    // The right and bottom edges are left out, so two elements side by side do not both claim the
    // edge they share.
    const bool inside = local.x >= 0 && local.y >= 0 && local.x < renderSize.width && local.y < renderSize.height;
    // Later children are drawn on top, so they are asked first.
    const Point childLocal{local.x / childScale, local.y / childScale};
    // Popups are asked before the page, by the view.
    for (int i = inside || !ClipsChildren() ? GetVisualChildrenCount() - 1 : -1; i >= 0; --i)
        if (!Popup::Is(*GetVisualChild(i)))
            if (UIElement* hit = GetVisualChild(i)->HitTest(childLocal))
                return hit;
    // Asked only after the children have declined. A null result lets the parent go on to the
    // sibling drawn beneath this element.
    if (local.x >= 0 && local.y >= 0 && local.x < renderSize.width && local.y < renderSize.height &&
        HitTestCore(local))
        return this;
    return nullptr;
}

} // namespace Xaml
