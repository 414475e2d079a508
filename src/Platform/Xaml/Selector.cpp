/*
 * Keeps the selected index, the selected item and the containers' IsSelected flags in step.
 * Clicks, arrow keys, bindings and collection changes all end in Selector::select, which writes
 * both properties and announces a real change of item. A pressed ListBoxItem finds its selector by
 * walking up its parents and reports its index. ComboBox adds a presenter that shows the selection
 * and uses the items host as its drop-down list, hanging below the box.
 */
#include "Platform/Xaml/Selector.h"

#include "Platform/Xaml/DrawingContext.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/Popup.h"
#include "Platform/Xaml/VisualStateManager.h"

namespace Xaml {

XAML_IMPLEMENT_TYPE(ListBoxItem, "ListBoxItem", &ContentControl::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ComboBoxItem, "ComboBoxItem", &ListBoxItem::StaticGetClassType())
XAML_IMPLEMENT_TYPE(Selector, "Selector", &ItemsControl::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ListBox, "ListBox", &Selector::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ComboBox, "ComboBox", &Selector::StaticGetClassType())

const RoutedEvent Selector::SelectionChangedEvent{"SelectionChanged"};

namespace {
// Plain lists without a template still show which item is chosen.
constexpr Color selectedColour{0.23f, 0.43f, 0.65f, 1};
constexpr Color hoverColour{1, 1, 1, 0.15f};
constexpr Color dropDownColour{0.13f, 0.15f, 0.17f, 1};
} // namespace

// ListBoxItem

const DependencyProperty& ListBoxItem::IsSelectedProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "IsSelected", ValueKind::Bool, {Value(false)});
    return p;
}

void ListBoxItem::Render(DrawingContext& context) {
    Control::Render(context);
    // A template shows hover and selection through the visual states set in UpdateVisualStates.
    if (templated)
        return;
    const Rect bounds{0, 0, renderSize.width, renderSize.height};
    if (GetIsSelected())
        context.FillRectangle(bounds, selectedColour);
    else if (mouseOver)
        context.FillRectangle(bounds, hoverColour);
}

void ListBoxItem::UpdateVisualStates(bool useTransitions) {
    // The two states are independent, so both are set: an item can be hovered and selected at
    // once.
    VisualStateManager::GoToState(this, mouseOver ? "MouseOver" : "Normal", useTransitions);
    VisualStateManager::GoToState(this, GetIsSelected() ? "Selected" : "Unselected", useTransitions);
}

void ListBoxItem::OnRoutedEvent(const RoutedEventArgs& args) {
    // Hover is tracked before the handled check, so an event already handled by another element
    // cannot leave mouseOver stale.
    if (args.routedEvent == &MouseEnterEvent || args.routedEvent == &MouseLeaveEvent) {
        mouseOver = args.routedEvent == &MouseEnterEvent;
        UpdateVisualStates(true);
        return;
    }
    if (args.handled || args.routedEvent != &MouseLeftButtonDownEvent)
        return;
    // Only the nearest selector is asked. If this item is not one of its containers, the press
    // stays unhandled and no selector further out is tried.
    for (UIElement* element = GetParent(); element; element = element->GetParent())
        if (auto* selector = dynamic_cast<Selector*>(element)) {
            const int index = selector->IndexFromContainer(this);
            if (index >= 0) {
                args.handled = true;
                selector->OnItemClicked(index);
            }
            return;
        }
}

void ListBoxItem::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    ContentControl::OnPropertyChanged(property, oldValue, newValue);
    if (&property == &IsSelectedProperty())
        UpdateVisualStates(true);
}

// Selector

const DependencyProperty& Selector::SelectedIndexProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "SelectedIndex", ValueKind::Int, {Value(-1), nullptr, false, true});
    return p;
}
const DependencyProperty& Selector::SelectedItemProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "SelectedItem", ValueKind::Object, {Value(), nullptr, false, true});
    return p;
}

Ptr<UIElement> Selector::GetContainerForItem(BaseObject* item) {
    // An item that already is a ListBoxItem serves as its own container; anything else is wrapped
    // in a new one.
    Ptr<ListBoxItem> container(dynamic_cast<ListBoxItem*>(item));
    if (!container) {
        container = MakePtr<ListBoxItem>();
        container->SetValue(ContentControl::ContentTemplateProperty(), GetValue(ItemTemplateProperty()));
        container->SetContent(Value(Ptr<BaseObject>(item)));
    }
    // select reaches only the containers that exist when it runs, so one made later picks its flag
    // up here. The null check keeps a null item from matching an empty selection.
    container->SetValue(ListBoxItem::IsSelectedProperty(), item && item == selected.GetPtr());
    return container;
}

// The index is kept as it was asked for, even where no item stands yet: a
// bound index and its bound items arrive in either order, and the list must
// not answer the binding with an index of its own. Only an item at the index
// is selected.
void Selector::select(int index, bool announce) {
    // Holds the old item so that it outlives the assignment below and can be listed as removed.
    Ptr<BaseObject> old = selected;
    selected = Ptr<BaseObject>(ItemAt(index));
    // Both writes come back through OnPropertyChanged, which would select again. With index 5 kept
    // for an item yet to arrive, clearing SelectedItem would search for null, find nothing and
    // overwrite the 5 with -1.
    syncing = true;
    SetValue(SelectedIndexProperty(), index);
    SetValue(SelectedItemProperty(), selected);
    syncing = false;
    // Flags go by position, not by item, so an object listed twice is marked only at the chosen
    // index. This runs before the check on announcing because quiet index shifts need it too.
    for (int i = 0; i < GetContainerCount(); ++i)
        if (auto* container = dynamic_cast<ListBoxItem*>(ContainerFromIndex(i)))
            container->SetValue(ListBoxItem::IsSelectedProperty(), selected && i == index);
    if (!announce || old == selected)
        return;
    // Handlers may drop the last reference to this selector while the event is still being raised.
    auto keepAlive = KeepAlive(this);
    SelectionChangedEventArgs args(SelectionChangedEvent, this);
    if (selected)
        args.addedItems.push_back(selected);
    if (old)
        args.removedItems.push_back(old);
    // The hook comes before the event, so a combo box already shows the new item when handlers
    // run.
    OnSelectionChanged();
    RaiseEvent(args);
}

// Expects the collection to be changed already, since select looks the item up at its new place.
void Selector::OnItemsChanged(const CollectionChange& change) {
    const int index = GetSelectedIndex();
    // Without a selected item the index waits for its item; a selected item
    // is followed as the items around it come and go.
    if (!selected) {
        // An index of 2 set on an empty list is tried again at each change and selects once a
        // third item is there.
        select(index, true);
        return;
    }
    switch (change.action) {
    // With item 3 selected, an insertion at 1 or at 3 itself moves the index to 4. The item is the
    // same, so nothing is announced.
    case CollectionAction::Add:
        if (change.index <= index)
            select(index + 1, false);
        break;
    // Removing the selected item clears the selection; removing item 1 while 3 is selected moves
    // the index to 2 quietly. A removal further down changes nothing.
    case CollectionAction::Remove:
        if (change.index == index)
            select(-1, true);
        else if (change.index < index)
            select(index - 1, false);
        break;
    case CollectionAction::Replace:
        if (change.index == index)
            select(index, true);
        break;
    // The index survives a reset and selects whatever item now stands there.
    case CollectionAction::Reset:
        select(index, true);
        break;
    }
}

void Selector::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    ItemsControl::OnPropertyChanged(property, oldValue, newValue);
    if (syncing)
        return;
    if (&property == &SelectedIndexProperty()) {
        select(asInt(newValue, -1), true);
    } else if (&property == &SelectedItemProperty()) {
        // The first match wins when an object is listed twice. An object that is not in the list
        // leaves -1, and select then writes SelectedItem back to null.
        int index = -1;
        for (int i = 0; i < GetItemCount() && index < 0; ++i)
            if (ItemAt(i) == asObject(newValue))
                index = i;
        select(index, true);
    } else if (&property == &ItemsSourceProperty()) {
        // A new source keeps the index and looks its item up again.
        select(GetSelectedIndex(), true);
    }
}

void Selector::OnRoutedEvent(const RoutedEventArgs& args) {
    if (args.handled || args.routedEvent != &KeyDownEvent)
        return;
    const Key key = static_cast<const KeyEventArgs&>(args).key;
    if (key != Key_Up && key != Key_Down)
        return;
    // From no selection, -1, Down gives 0, while Up gives -2 and is dropped by the range check.
    const int next = GetSelectedIndex() + (key == Key_Down ? 1 : -1);
    if (next >= 0 && next < GetItemCount())
        SetSelectedIndex(next);
    // Handled at the ends of the list too, so the arrow key has no further effect elsewhere.
    args.handled = true;
}

// ComboBox

const DependencyProperty& ComboBox::IsDropDownOpenProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "IsDropDownOpen", ValueKind::Bool, {Value(false)});
    return p;
}

// Differs from the base only in wrapping plain items in a ComboBoxItem; ready-made containers take
// the base path.
Ptr<UIElement> ComboBox::GetContainerForItem(BaseObject* item) {
    if (dynamic_cast<ListBoxItem*>(item))
        return Selector::GetContainerForItem(item);
    auto container = MakePtr<ComboBoxItem>();
    container->SetValue(ContentControl::ContentTemplateProperty(), GetValue(ItemTemplateProperty()));
    container->SetContent(Value(Ptr<BaseObject>(item)));
    container->SetValue(ListBoxItem::IsSelectedProperty(), item && item == GetSelectedItem());
    return container;
}

void ComboBox::BuildDefaultVisual() {
    ItemsControl::BuildDefaultVisual();
    if (Panel* host = GetItemsHost()) {
        host->SetValue(Panel::BackgroundProperty(), Ptr<BaseObject>(new SolidColorBrush(dropDownColour)));
        // Later changes of IsDropDownOpen are applied in OnPropertyChanged; a newly built host has
        // to be given the current state here.
        host->SetVisibility(GetIsDropDownOpen() ? Visibility::Visible : Visibility::Collapsed);
        // The open list lies over whatever follows the box on the page.
        Popup::Make(*host, [this] { SetIsDropDownOpen(false); });
    }
    presenter = MakePtr<ContentPresenter>();
    AddVisualChild(presenter);
    // The selection may have been made before there was a presenter, when showSelection returned
    // early.
    showSelection();
}

void ComboBox::showSelection() {
    if (!presenter)
        return;
    // A container element cannot be shown twice: show what it holds.
    Value shown = Value(Ptr<BaseObject>(GetSelectedItem()));
    // For a selected container holding text, the text is shown. If it holds an element, the box
    // stays empty, because that element already has its place in the list.
    if (auto* item = dynamic_cast<ContentControl*>(GetSelectedItem()))
        shown = dynamic_cast<UIElement*>(asObject(item->GetContent())) ? Value() : item->GetContent();
    presenter->SetValue(ContentPresenter::ContentTemplateProperty(), GetValue(ItemTemplateProperty()));
    presenter->SetContent(shown);
}

void ComboBox::OnSelectionChanged() { showSelection(); }

void ComboBox::OnItemClicked(int index) {
    // Clicking the item already selected changes no index but still closes the list.
    SetSelectedIndex(index);
    SetIsDropDownOpen(false);
}

Size ComboBox::MeasureOverride(Size available) {
    if (templated || !presenter)
        return Selector::MeasureOverride(available);
    const Thickness padding = Get<Thickness>(PaddingProperty());
    // Padding wider than the space leaves zero, not a negative size: 20 of padding in a width of
    // 15 gives 0.
    presenter->Measure({std::max(0.0f, available.width - padding.width()), std::max(0.0f, available.height - padding.height())});
    Size desired{presenter->GetDesiredSize().width + padding.width(), presenter->GetDesiredSize().height + padding.height()};
    if (Panel* host = GetItemsHost()) {
        // The list may be as tall as it likes, since only its width counts: a list 120 wide under
        // a selection 80 wide makes the box 120. Adding its height would push the page apart.
        host->Measure({available.width, Infinity});
        desired.width = std::max(desired.width, host->GetDesiredSize().width);
    }
    return desired;
}

Size ComboBox::ArrangeOverride(Size final) {
    if (templated || !presenter)
        return Selector::ArrangeOverride(final);
    const Thickness padding = Get<Thickness>(PaddingProperty());
    presenter->Arrange({padding.left, padding.top, std::max(0.0f, final.width - padding.width()),
                        std::max(0.0f, final.height - padding.height())});
    // The open list hangs below the box.
    if (Panel* host = GetItemsHost())
        host->Arrange({0, final.height, final.width, host->GetDesiredSize().height});
    return final;
}

void ComboBox::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    Selector::OnPropertyChanged(property, oldValue, newValue);
    if (&property == &IsDropDownOpenProperty())
        if (Panel* host = GetItemsHost())
            host->SetVisibility(GetIsDropDownOpen() ? Visibility::Visible : Visibility::Collapsed);
    // The presenter holds the template it was last given, so a new one must be passed on.
    if (&property == &ItemTemplateProperty())
        showSelection();
}

void ComboBox::OnRoutedEvent(const RoutedEventArgs& args) {
    Selector::OnRoutedEvent(args);
    // A press on an item arrives already handled by its ListBoxItem. Without this check it would
    // toggle the list that OnItemClicked has just closed, opening it again.
    if (args.handled || args.routedEvent != &MouseLeftButtonDownEvent)
        return;
    SetIsDropDownOpen(!GetIsDropDownOpen());
    args.handled = true;
}

} // namespace Xaml
