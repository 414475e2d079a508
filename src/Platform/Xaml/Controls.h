#pragma once

#include "Platform/Xaml/Collection.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Platform/Xaml/FrameworkElement.h"
#include "Platform/Xaml/Templates.h"

namespace Xaml {

class Panel;

// Font, size and colour of text; inherited, so a page or control sets them for
// everything inside.
struct TextElement {
    static const DependencyProperty& FontFamilyProperty();
    static const DependencyProperty& FontSizeProperty();
    static const DependencyProperty& ForegroundProperty();
};

// An element whose look comes from a control template when it has one.
class Control : public FrameworkElement {
    XAML_DECLARE_TYPE(Control)
public:
    static const DependencyProperty& TemplateProperty();
    static const DependencyProperty& BackgroundProperty();
    static const DependencyProperty& BorderBrushProperty();
    static const DependencyProperty& BorderThicknessProperty();
    static const DependencyProperty& PaddingProperty();
    // Where the content sits inside the control when it has no template.
    static const DependencyProperty& HorizontalContentAlignmentProperty();
    static const DependencyProperty& VerticalContentAlignmentProperty();
    // Engaged, a focused control keeps the directional keys for itself.
    static const DependencyProperty& IsFocusEngagedProperty();

    bool GetIsFocusEngaged() const { return Get<bool>(IsFocusEngagedProperty()); }
    // Engaging focuses the control first; a control that cannot take focus stays disengaged.
    void SetIsFocusEngaged(bool engaged);

    // Builds the template's tree now (done on first layout otherwise).
    bool ApplyTemplate();
    FrameworkElement* GetTemplateChild(const std::string& name) const;

    bool HitTestCore(Point local) const override;
    void Render(DrawingContext& context) override;
    void Measure(Size available) override;

    // Puts the template's visual states in line with the control's state.
    virtual void UpdateVisualStates(bool useTransitions) {}

protected:
    // Without a template, the control shows this (its content).
    virtual void BuildDefaultVisual() {}
    // "FocusStates": Focused, Unfocused.
    void OnFocusChanged(bool focused) override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size final) override;

    bool templated = false;
    bool visualBuilt = false;
};

// Shows one piece of content: an element as it is, other objects through the
// content template, text as a text block.
class ContentControl : public Control {
    XAML_DECLARE_TYPE(ContentControl)
public:
    static const DependencyProperty& ContentProperty();
    static const DependencyProperty& ContentTemplateProperty();

    Value GetContent() const { return GetValue(ContentProperty()); }
    void SetContent(const Value& content) { SetValue(ContentProperty(), content); }

protected:
    void BuildDefaultVisual() override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

// Where a control template puts its control's content; also the container of
// each item of an items control.
class ContentPresenter : public FrameworkElement {
    XAML_DECLARE_TYPE(ContentPresenter)
public:
    static const DependencyProperty& ContentProperty();
    static const DependencyProperty& ContentTemplateProperty();

    void SetContent(const Value& content) { SetValue(ContentProperty(), content); }

    void Measure(Size available) override;

protected:
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    void rebuild();
    bool built = false;
};

// Makes the visual of content (shared by content controls and presenters).
Ptr<UIElement> BuildContentVisual(const Value& content, FrameworkTemplate* contentTemplate, FrameworkElement* host);

class UserControl : public ContentControl {
    XAML_DECLARE_TYPE(UserControl)
};

class Page : public UserControl {
    XAML_DECLARE_TYPE(Page)
public:
    static const DependencyProperty& TitleProperty();
};

class ButtonBase : public ContentControl {
    XAML_DECLARE_TYPE(ButtonBase)
public:
    static const DependencyProperty& CommandProperty();
    static const DependencyProperty& CommandParameterProperty();
    static const RoutedEvent ClickEvent;

    bool GetIsPressed() const { return pressed; }
    bool GetIsMouseOver() const { return mouseOver; }
    bool IsFocusableByDefault() const override { return true; }
    bool HitTestCore(Point local) const override { return true; }
    // "CommonStates": Normal, MouseOver, Pressed.
    void UpdateVisualStates(bool useTransitions) override;

protected:
    void OnRoutedEvent(const RoutedEventArgs& args) override;
    virtual void OnClick();

private:
    bool pressed = false;
    bool mouseOver = false;
};

class Button : public ButtonBase {
    XAML_DECLARE_TYPE(Button)
};

class ToggleButton : public ButtonBase {
    XAML_DECLARE_TYPE(ToggleButton)
public:
    static const DependencyProperty& IsCheckedProperty();
    bool GetIsChecked() const { return Get<bool>(IsCheckedProperty()); }
    void SetIsChecked(bool value) { SetValue(IsCheckedProperty(), value); }
    // Also "CheckStates": Checked, Unchecked.
    void UpdateVisualStates(bool useTransitions) override;

protected:
    void OnClick() override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

class CheckBox : public ToggleButton {
    XAML_DECLARE_TYPE(CheckBox)
};

// Checked by a click, never unchecked by one; checking it unchecks the others
// of its group (its GroupName within the page, else its siblings).
class RadioButton : public ToggleButton {
    XAML_DECLARE_TYPE(RadioButton)
public:
    static const DependencyProperty& GroupNameProperty();

protected:
    void OnClick() override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

// A list of items, each shown in its own container through the item template.
class ItemsControl : public Control {
    XAML_DECLARE_TYPE(ItemsControl)
public:
    static const DependencyProperty& ItemsSourceProperty();
    static const DependencyProperty& ItemTemplateProperty();
    static const DependencyProperty& ItemsPanelProperty();

    ItemsControl();
    ~ItemsControl() override;

    // Items written inside the control in XAML (used when no source is bound).
    ObservableCollection<BaseObject>& GetItems() { return *items; }
    int GetContainerCount() const;
    UIElement* ContainerFromIndex(int index) const;
    Panel* GetItemsHost() const { return host.GetPtr(); }
    // The container showing an item; -1 when it is none of this control's.
    int IndexFromContainer(const UIElement* container) const;
    BaseObject* ItemAt(int index) const;
    int GetItemCount() const;

protected:
    void BuildDefaultVisual() override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
    BaseCollection* source() const;
    // The element that shows an item (a presenter unless a subclass says otherwise).
    virtual Ptr<UIElement> GetContainerForItem(BaseObject* item);
    // After the containers followed a change of the items.
    virtual void OnItemsChanged(const CollectionChange& change) {}

private:
    void watchSource();
    void regenerate();
    void onChanged(const CollectionChange& change);
    void updateContainers(const CollectionChange& change);

    Ptr<ObservableCollection<BaseObject>> items;
    Ptr<BaseCollection> watched;
    int watchId = 0;
    Ptr<Panel> host;
};

} // namespace Xaml
