/*
 * Marks an element as a popup by storing a record with its dismiss function in a dependency
 * property of UIElement, so that popups need no class of their own. The other functions recognise
 * a popup by that record. CollectOpen finds the visible ones below a root, and HitTest and Dismiss
 * then work on one popup at a time.
 */
#include "Platform/Xaml/Popup.h"

#include "Platform/Xaml/DependencyProperty.h"

namespace Xaml::Popup {

namespace {

class Record : public BaseObject {
public:
    explicit Record(std::function<void()> dismiss) : dismiss(std::move(dismiss)) {}
    std::function<void()> dismiss;
};

const DependencyProperty& RecordProperty() {
    static const auto& p = DependencyProperty::Register(UIElement::StaticGetClassType(), "Popup", ValueKind::Object);
    return p;
}

Record* recordOf(const UIElement& element) { return dynamic_cast<Record*>(asObject(element.GetValue(RecordProperty()))); }

} // namespace

void Make(UIElement& element, std::function<void()> dismiss) {
    element.SetValue(RecordProperty(), Ptr<BaseObject>(new Record(std::move(dismiss))));
}

bool Is(const UIElement& element) { return recordOf(element) != nullptr; }

void Dismiss(UIElement& popup) {
    if (Record* record = recordOf(popup))
        if (record->dismiss) {
            // The function is copied before it runs, because a dismissal may replace or drop the
            // record that holds it.
            const auto dismiss = record->dismiss;
            dismiss();
        }
}

void CollectOpen(UIElement& root, std::vector<UIElement*>& found) {
    // A hidden element ends the walk here, so a popup below it is not collected even if its own
    // visibility is Visible.
    if (root.GetVisibility() != Visibility::Visible)
        return;
    if (Is(root))
        found.push_back(&root);
    for (int i = 0; i < root.GetVisualChildrenCount(); ++i)
        CollectOpen(*root.GetVisualChild(i), found);
}

UIElement* HitTest(UIElement& popup, Point viewPoint) {
    std::vector<const UIElement*> ancestors;
    for (const UIElement* element = popup.GetParent(); element; element = element->GetParent())
        ancestors.push_back(element);
    Point point = viewPoint;
    // The list was filled from the parent up to the root, so it is read backwards to convert the
    // point from the outside in.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        const UIElement& ancestor = **it;
        if (ancestor.GetVisibility() != Visibility::Visible || !ancestor.Get<bool>(UIElement::IsHitTestVisibleProperty()))
            return nullptr;
        const Point offset = ancestor.GetVisualOffset();
        // A view x of 110 with an offset of 10 and a child scale of 2 becomes 50 for the children.
        // The popup's own offset is left to its HitTest.
        point = {(point.x - offset.x) / ancestor.GetChildScale(), (point.y - offset.y) / ancestor.GetChildScale()};
    }
    return popup.HitTest(point);
}

} // namespace Xaml::Popup
