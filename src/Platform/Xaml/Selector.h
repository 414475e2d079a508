#pragma once

#include "Platform/Xaml/Controls.h"

#include <vector>

namespace Xaml {

class Panel;

struct SelectionChangedEventArgs : RoutedEventArgs {
    SelectionChangedEventArgs(const RoutedEvent& event, UIElement* source) : RoutedEventArgs(event, source) {}
    std::vector<Ptr<BaseObject>> addedItems;
    std::vector<Ptr<BaseObject>> removedItems;
};

// The container of one item of a list box or combo box.
class ListBoxItem : public ContentControl {
    XAML_DECLARE_TYPE(ListBoxItem)
public:
    static const DependencyProperty& IsSelectedProperty();
    bool GetIsSelected() const { return Get<bool>(IsSelectedProperty()); }

    bool HitTestCore(Point) const override { return true; }
    void Render(DrawingContext& context) override;
    // "SelectionStates": Selected, Unselected; "CommonStates": Normal, MouseOver.
    void UpdateVisualStates(bool useTransitions) override;

protected:
    void OnRoutedEvent(const RoutedEventArgs& args) override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    bool mouseOver = false;
};

class ComboBoxItem : public ListBoxItem {
    XAML_DECLARE_TYPE(ComboBoxItem)
};

// An items control with one selected item, kept as an index and as the item.
// An index with no item at it (set before the items arrive, or past their
// end) selects nothing and is kept until an item stands there.
class Selector : public ItemsControl {
    XAML_DECLARE_TYPE(Selector)
public:
    static const DependencyProperty& SelectedIndexProperty();
    static const DependencyProperty& SelectedItemProperty();
    static const RoutedEvent SelectionChangedEvent;

    int GetSelectedIndex() const { return Get<int>(SelectedIndexProperty()); }
    void SetSelectedIndex(int index) { SetValue(SelectedIndexProperty(), index); }
    BaseObject* GetSelectedItem() const { return asObject(GetValue(SelectedItemProperty())); }

    bool IsFocusableByDefault() const override { return true; }
    // A click on one of the containers.
    virtual void OnItemClicked(int index) { SetSelectedIndex(index); }

protected:
    Ptr<UIElement> GetContainerForItem(BaseObject* item) override;
    void OnItemsChanged(const CollectionChange& change) override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
    void OnRoutedEvent(const RoutedEventArgs& args) override;
    virtual void OnSelectionChanged() {}

private:
    void select(int index, bool announce);
    Ptr<BaseObject> selected;
    bool syncing = false;
};

class ListBox : public Selector {
    XAML_DECLARE_TYPE(ListBox)
};

// Shows the selected item; a click opens the list of items below it, a
// click on an item selects it and closes the list.
class ComboBox : public Selector {
    XAML_DECLARE_TYPE(ComboBox)
public:
    static const DependencyProperty& IsDropDownOpenProperty();
    bool GetIsDropDownOpen() const { return Get<bool>(IsDropDownOpenProperty()); }
    void SetIsDropDownOpen(bool open) { SetValue(IsDropDownOpenProperty(), open); }

    void OnItemClicked(int index) override;
    bool HitTestCore(Point) const override { return true; }

protected:
    void BuildDefaultVisual() override;
    Ptr<UIElement> GetContainerForItem(BaseObject* item) override;
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size final) override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
    void OnRoutedEvent(const RoutedEventArgs& args) override;
    void OnSelectionChanged() override;

private:
    void showSelection();
    Ptr<ContentPresenter> presenter;
};

} // namespace Xaml
