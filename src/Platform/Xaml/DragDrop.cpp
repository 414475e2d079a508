/*
 * Runs drags as sessions in one static map, keyed by the root element of a tree. DoDragDrop opens
 * a session, Move finds the element that accepts drops under the pointer and raises events as it
 * changes, and Drop or Cancel closes the session. Move, Drop and Cancel must be given the same
 * root that walking up from the source reaches, or they find no session and do nothing.
 */
#include "Platform/Xaml/DragDrop.h"

#include <map>

namespace Xaml::DragDrop {

const RoutedEvent DragEnterEvent{"DragEnter"};
const RoutedEvent DragOverEvent{"DragOver"};
const RoutedEvent DragLeaveEvent{"DragLeave"};
const RoutedEvent DropEvent{"Drop"};

namespace {

// The target is the element that was last sent DragEnter, or null while the pointer is over
// nothing that accepts drops. The Ptr keeps it alive for its DragLeave even if it has left the
// tree.
struct Session {
    Ptr<BaseObject> data;
    int allowedEffects = 0;
    Ptr<UIElement> target;
};

// One drag per tree, by its root (the view's content).
std::map<const UIElement*, Session>& sessions() {
    static std::map<const UIElement*, Session> running;
    return running;
}

UIElement* rootOf(const UIElement* element) {
    auto* at = const_cast<UIElement*>(element);
    while (at && at->GetParent())
        at = at->GetParent();
    return at;
}

// AllowDrop inherits, so inside an accepting panel the target is the hovered child itself. A child
// that sets it to false is passed over, and the search goes on to the panel.
UIElement* dropTarget(UIElement* over) {
    for (UIElement* element = over; element; element = element->GetParent())
        if (element->Get<bool>(AllowDropProperty()))
            return element;
    return nullptr;
}

} // namespace

const DependencyProperty& AllowDropProperty() {
    // Every element answers to it, as in XAML.
    static const auto& p = DependencyProperty::Register(UIElement::StaticGetClassType(), "AllowDrop", ValueKind::Bool,
                                                        {Value(false), nullptr, true});
    return p;
}

bool DoDragDrop(UIElement* source, Ptr<BaseObject> data, int allowedEffects) {
    if (!source || allowedEffects == DragDropEffects_None)
        return false;
    UIElement* root = rootOf(source);
    // An element holding the mouse would go on taking the pointer's input, so capture is released
    // before the drag starts.
    if (UIElement* captured = root->GetMouseCaptured())
        captured->ReleaseMouseCapture();
    sessions()[root] = Session{std::move(data), allowedEffects, nullptr};
    return true;
}

bool IsDragging(const UIElement* element) { return sessions().count(rootOf(element)) != 0; }

void Move(UIElement* root, UIElement* over, Point position) {
    auto found = sessions().find(root);
    if (found == sessions().end())
        return;
    Session& session = found->second;
    Ptr<UIElement> target(dropTarget(over));
    // The old target hears DragLeave before the new one hears DragEnter, and DragOver follows even
    // on the move that entered.
    if (target != session.target) {
        if (session.target)
            session.target->RaiseEvent(DragEventArgs(DragLeaveEvent, session.target.GetPtr(), position, session.data, session.allowedEffects));
        session.target = target;
        if (target)
            target->RaiseEvent(DragEventArgs(DragEnterEvent, target.GetPtr(), position, session.data, session.allowedEffects));
    }
    if (target)
        target->RaiseEvent(DragEventArgs(DragOverEvent, target.GetPtr(), position, session.data, session.allowedEffects));
}

bool Drop(UIElement* root, UIElement* over, Point position) {
    auto found = sessions().find(root);
    if (found == sessions().end())
        return false;
    // Taken out of the map before the event, so a Drop handler sees the drag as ended and can
    // start another.
    Session session = std::move(found->second);
    sessions().erase(found);
    // The target is looked up anew, not taken from the last Move. Releasing over nothing that
    // accepts drops still ends the drag and returns true, which means only that one was running.
    if (Ptr<UIElement> target(dropTarget(over)); target)
        target->RaiseEvent(DragEventArgs(DropEvent, target.GetPtr(), position, session.data, session.allowedEffects));
    return true;
}

void Cancel(UIElement* root) {
    auto found = sessions().find(root);
    if (found == sessions().end())
        return;
    Session session = std::move(found->second);
    sessions().erase(found);
    if (session.target)
        session.target->RaiseEvent(DragEventArgs(DragLeaveEvent, session.target.GetPtr(), {}, session.data, session.allowedEffects));
}

} // namespace Xaml::DragDrop
