/*
 * Builds, draws, lays out and drives the controls, from content holders and buttons to item lists.
 * A control makes its visual tree once, on first measure: from its template if that yields a root,
 * else from BuildDefaultVisual, and the visualBuilt and templated flags decide which later
 * property changes rebuild it. An untemplated control paints its own background and border and
 * places its children, while a templated one leaves this to the template's elements. Buttons turn
 * mouse events into a click, then a command. An ItemsControl watches its current collection and
 * keeps one container per item in a host panel, in the same order.
 */
#include "Platform/Xaml/Controls.h"

#include "Platform/Xaml/Binding.h"
#include "Platform/Xaml/DrawingContext.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/TextBlock.h"
#include "Platform/Xaml/VisualStateManager.h"

namespace Xaml {

// The last argument is the base type. For the controls it has to agree with the inheritance
// declared in Controls.h, so a class given a new base there needs its line changed here too.
XAML_IMPLEMENT_TYPE(FrameworkTemplate, "FrameworkTemplate", &DependencyObject::StaticGetClassType())
XAML_IMPLEMENT_TYPE(DataTemplate, "DataTemplate", &FrameworkTemplate::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ControlTemplate, "ControlTemplate", &FrameworkTemplate::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ItemsPanelTemplate, "ItemsPanelTemplate", &FrameworkTemplate::StaticGetClassType())
XAML_IMPLEMENT_TYPE(Control, "Control", &FrameworkElement::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ContentControl, "ContentControl", &Control::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ContentPresenter, "ContentPresenter", &FrameworkElement::StaticGetClassType())
XAML_IMPLEMENT_TYPE(UserControl, "UserControl", &ContentControl::StaticGetClassType())
XAML_IMPLEMENT_TYPE(Page, "Page", &UserControl::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ButtonBase, "ButtonBase", &ContentControl::StaticGetClassType())
XAML_IMPLEMENT_TYPE(Button, "Button", &ButtonBase::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ToggleButton, "ToggleButton", &ButtonBase::StaticGetClassType())
XAML_IMPLEMENT_TYPE(CheckBox, "CheckBox", &ToggleButton::StaticGetClassType())
XAML_IMPLEMENT_TYPE(RadioButton, "RadioButton", &ToggleButton::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ItemsControl, "ItemsControl", &Control::StaticGetClassType())

// Text properties belong to "TextElement" and are offered under the same
// names by controls and text blocks.
namespace {
// TextElement is a plain struct without the type macros, so its type is registered by hand, once,
// on the first call.
const TypeClass& textElementType() {
    static const TypeClass& type = Reflection::RegisterType(typeid(TextElement), "TextElement", nullptr, nullptr);
    return type;
}
// The type is given the property's address, not a copy, so the property must outlive it. The
// accessors meet this by returning references that stay valid for the whole run.
void offer(const TypeClass& type, const DependencyProperty& property) {
    const_cast<TypeClass&>(type).AddDependencyProperty(&property);
}
} // namespace

// Like the other property accessors, this registers on its first call and returns the same object
// ever after. That is why the OnPropertyChanged methods can tell properties apart by comparing
// addresses.
const DependencyProperty& TextElement::FontFamilyProperty() {
    static const auto& p = DependencyProperty::Register(textElementType(), "FontFamily", ValueKind::String,
                                                        {Value("Rajdhani"), nullptr, true});
    return p;
}
const DependencyProperty& TextElement::FontSizeProperty() {
    static const auto& p =
        DependencyProperty::Register(textElementType(), "FontSize", ValueKind::Double, {Value(12.0), nullptr, true});
    return p;
}
const DependencyProperty& TextElement::ForegroundProperty() {
    static const auto& p = DependencyProperty::Register(
        textElementType(), "Foreground", ValueKind::Brush,
        {Value(Ptr<BaseObject>(new SolidColorBrush(Color{0, 0, 0, 1}))), nullptr, true});
    return p;
}

// Control

const DependencyProperty& Control::TemplateProperty() {
    // The lambda runs only in the initialisation of the static, so the three text properties are
    // offered to the Control type once, however often Template is asked for.
    static const auto& p = [] -> const DependencyProperty& {
        // Controls also answer to the text properties, as in XAML.
        for (auto* text : {&TextElement::FontFamilyProperty(), &TextElement::FontSizeProperty(),
                           &TextElement::ForegroundProperty()})
            offer(StaticGetClassType(), *text);
        return DependencyProperty::Register(StaticGetClassType(), "Template", ValueKind::Object);
    }();
    return p;
}
const DependencyProperty& Control::BackgroundProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Background", ValueKind::Brush);
    return p;
}
const DependencyProperty& Control::BorderBrushProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "BorderBrush", ValueKind::Brush);
    return p;
}
const DependencyProperty& Control::BorderThicknessProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "BorderThickness", ValueKind::Thickness, {Value(Thickness())});
    return p;
}
const DependencyProperty& Control::PaddingProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "Padding", ValueKind::Thickness, {Value(Thickness())});
    return p;
}

const DependencyProperty& Control::IsFocusEngagedProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "IsFocusEngaged", ValueKind::Bool, {Value(false)});
    return p;
}

// Short-circuiting does the work: disengaging never touches the focus, a control that already has
// focus is not focused again, and when Focus() fails the stored value is false.
void Control::SetIsFocusEngaged(bool engaged) {
    SetValue(IsFocusEngagedProperty(), engaged && (GetIsFocused() || Focus()));
}

// Losing focus also ends engagement, so a control cannot stay engaged while the focus is
// elsewhere. Gaining focus does not engage it.
void Control::OnFocusChanged(bool focused) {
    if (!focused)
        SetValue(IsFocusEngagedProperty(), false);
    VisualStateManager::GoToState(this, focused ? "Focused" : "Unfocused", true);
}

// Returns true when this call built the tree, be it from the template or the default visual, and
// false when it was there already. To force a rebuild, clear visualBuilt first, as the property
// handlers do.
bool Control::ApplyTemplate() {
    if (visualBuilt)
        return false;
    // Set before anything is built, so that a nested call made while the template loads returns at
    // once instead of building a second tree.
    visualBuilt = true;
    ClearVisualChildren();
    // Reset for the case where an earlier template is replaced by none, or by one that gives no
    // root: the control then has to paint and lay out for itself again.
    templated = false;
    if (auto* controlTemplate = dynamic_cast<FrameworkTemplate*>(asObject(GetValue(TemplateProperty()))))
        if (auto root = controlTemplate->LoadContent(this)) {
            templated = true;
            AddVisualChild(root);
            // No transitions here: a new tree should appear in the control's present state, not
            // animate into it.
            UpdateVisualStates(false);
            return true;
        }
    BuildDefaultVisual();
    return true;
}

// Looks in the name scope of the template's root, which is visual child 0. Gives null before the
// template is applied, when the control shows its default visual, when the root has no name scope,
// and when the named object is not a FrameworkElement. Callers must check the result.
FrameworkElement* Control::GetTemplateChild(const std::string& name) const {
    if (!templated || GetVisualChildrenCount() == 0)
        return nullptr;
    auto* root = dynamic_cast<FrameworkElement*>(GetVisualChild(0));
    return root && root->GetNameScope() ? dynamic_cast<FrameworkElement*>(root->GetNameScope()->Find(name)) : nullptr;
}

void Control::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    FrameworkElement::OnPropertyChanged(property, oldValue, newValue);
    // Before the first build there is nothing to replace, and the first measure will pick up the
    // new template. Afterwards the tree is swapped at once.
    if (&property == &TemplateProperty() && visualBuilt) {
        visualBuilt = false;
        ApplyTemplate();
    }
}

void Control::Measure(Size available) {
    // The style comes first because it may supply the Template. In the other order the tree would
    // be built without it, then thrown away and built again when the property changed.
    EnsureStyle();
    ApplyTemplate();
    FrameworkElement::Measure(available);
}

// A templated control is not hit by its own area, only through the elements of its template.
// Without a template it is hit only if its background gives a colour; the colour itself is not
// used.
bool Control::HitTestCore(Point) const {
    Color color;
    return !templated && brushColor(GetValue(BackgroundProperty()), color);
}

// The frame is drawn after the background so that it lies on top of it.
void Control::Render(DrawingContext& context) {
    if (templated)
        return;
    Color color;
    const Rect bounds{0, 0, renderSize.width, renderSize.height};
    if (brushColor(GetValue(BackgroundProperty()), color))
        context.FillRectangle(bounds, color);
    if (brushColor(GetValue(BorderBrushProperty()), color))
        context.DrawFrame(bounds, Get<Thickness>(BorderThicknessProperty()), color);
}

// Without a template, border and padding are taken off before the children are measured and added
// back to their wish. With a border of 1 and padding of 4 on each side, w is 10: of 100 available
// the children are offered 90, and if they want 50 the control asks for 60. When less than 10 is
// available they are offered 0, never a negative size.
Size Control::MeasureOverride(Size available) {
    if (templated)
        return FrameworkElement::MeasureOverride(available);
    const Thickness border = Get<Thickness>(BorderThicknessProperty()), padding = Get<Thickness>(PaddingProperty());
    const float w = border.width() + padding.width(), h = border.height() + padding.height();
    Size inner = FrameworkElement::MeasureOverride({std::max(0.0f, available.width - w), std::max(0.0f, available.height - h)});
    return {inner.width + w, inner.height + h};
}

// Each child gets the same inner rectangle, so several children would overlap. Stretch fills it;
// otherwise the child keeps its desired size, cut to what fits, and is moved by the room left
// over. With an inner width of 90 and a wish of 50 the room is 40: Center shifts by 20, Right by
// 40, Left by 0. A wish of 120 is cut to 90, which leaves no room and no shift.
Size Control::ArrangeOverride(Size final) {
    if (templated)
        return FrameworkElement::ArrangeOverride(final);
    const Thickness border = Get<Thickness>(BorderThicknessProperty()), padding = Get<Thickness>(PaddingProperty());
    const Rect inner{border.left + padding.left, border.top + padding.top,
                     std::max(0.0f, final.width - border.width() - padding.width()),
                     std::max(0.0f, final.height - border.height() - padding.height())};
    const auto horizontal = Get<HorizontalAlignment>(HorizontalContentAlignmentProperty());
    const auto vertical = Get<VerticalAlignment>(VerticalContentAlignmentProperty());
    for (int i = 0; i < GetVisualChildrenCount(); ++i) {
        UIElement* child = GetVisualChild(i);
        Rect slot = inner;
        const Size wish = child->GetDesiredSize();
        if (horizontal != HorizontalAlignment::Stretch) {
            slot.width = std::min(wish.width, inner.width);
            const float room = inner.width - slot.width;
            slot.x += horizontal == HorizontalAlignment::Center ? room / 2 : horizontal == HorizontalAlignment::Right ? room : 0;
        }
        if (vertical != VerticalAlignment::Stretch) {
            slot.height = std::min(wish.height, inner.height);
            const float room = inner.height - slot.height;
            slot.y += vertical == VerticalAlignment::Center ? room / 2 : vertical == VerticalAlignment::Bottom ? room : 0;
        }
        child->Arrange(slot);
    }
    return final;
}

// The value is an index into the names, so the default of 3 is Stretch. ArrangeOverride reads it
// back as a HorizontalAlignment, so the names must stay in the order of that enum.
const DependencyProperty& Control::HorizontalContentAlignmentProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "HorizontalContentAlignment", ValueKind::Enum,
                                                        {Value(3)}, {"Left", "Center", "Right", "Stretch"});
    return p;
}
const DependencyProperty& Control::VerticalContentAlignmentProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "VerticalContentAlignment", ValueKind::Enum,
                                                        {Value(3)}, {"Top", "Center", "Bottom", "Stretch"});
    return p;
}

// Content

Ptr<UIElement> BuildContentVisual(const Value& content, FrameworkTemplate* contentTemplate, FrameworkElement* host) {
    BaseObject* object = asObject(content);
    if (auto* element = dynamic_cast<UIElement*>(object))
        return Ptr<UIElement>(element);
    if (contentTemplate) {
        auto root = contentTemplate->LoadContent(nullptr);
        // Only objects can be a data context. For a plain value the template is still shown, but
        // its context is left alone.
        if (root && object)
            root->SetDataContext(object);
        return root;
    }
    // Boxed values are opened first, so a boxed number is shown as text just like a bare one.
    // Other kinds, such as a bool, get no visual.
    const Value plain = unbox(content);
    if (std::holds_alternative<std::string>(plain) || std::holds_alternative<int>(plain) ||
        std::holds_alternative<double>(plain)) {
        auto text = MakePtr<TextBlock>();
        text->SetText(asString(plain));
        return text;
    }
    return nullptr;
}

const DependencyProperty& ContentControl::ContentProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Content", ValueKind::Any);
    return p;
}
const DependencyProperty& ContentControl::ContentTemplateProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "ContentTemplate", ValueKind::Object);
    return p;
}

void ContentControl::BuildDefaultVisual() {
    if (auto visual = BuildContentVisual(GetContent(), dynamic_cast<FrameworkTemplate*>(asObject(GetValue(ContentTemplateProperty()))), this))
        AddVisualChild(visual);
}

void ContentControl::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    Control::OnPropertyChanged(property, oldValue, newValue);
    // With a template the content is shown by a presenter inside it, which follows the change
    // through its own bindings, so only the default visual is rebuilt here.
    if ((&property == &ContentProperty() || &property == &ContentTemplateProperty()) && visualBuilt && !templated) {
        ClearVisualChildren();
        BuildDefaultVisual();
    }
}

const DependencyProperty& ContentPresenter::ContentProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Content", ValueKind::Any);
    return p;
}
const DependencyProperty& ContentPresenter::ContentTemplateProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "ContentTemplate", ValueKind::Object);
    return p;
}

// Setting built turns on the rebuilding in OnPropertyChanged; until the first measure, property
// changes only store their values.
void ContentPresenter::rebuild() {
    built = true;
    ClearVisualChildren();
    if (auto visual = BuildContentVisual(GetValue(ContentProperty()),
                                         dynamic_cast<FrameworkTemplate*>(asObject(GetValue(ContentTemplateProperty()))), this))
        AddVisualChild(visual);
}

void ContentPresenter::Measure(Size available) {
    if (!built) {
        // In a control template, a bare presenter shows its control's content.
        if (GetTemplatedParent() && dynamic_cast<ContentControl*>(GetTemplatedParent()) &&
            !HasLocalValue(ContentProperty()) && !GetBindingExpression(ContentProperty())) {
            // These bindings are made while built is still false, so the changes they cause do not
            // each rebuild the visual; the one rebuild below covers both. A presenter with its own
            // Content value or binding keeps it, as do the item containers, whose content is set
            // directly.
            SetBinding(ContentProperty(), TemplateBinding("Content"));
            SetBinding(ContentTemplateProperty(), TemplateBinding("ContentTemplate"));
        }
        rebuild();
    }
    FrameworkElement::Measure(available);
}

void ContentPresenter::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    FrameworkElement::OnPropertyChanged(property, oldValue, newValue);
    if (built && (&property == &ContentProperty() || &property == &ContentTemplateProperty()))
        rebuild();
}

const DependencyProperty& Page::TitleProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Title", ValueKind::String, {Value("")});
    return p;
}

// Buttons

const RoutedEvent ButtonBase::ClickEvent{"Click"};

const DependencyProperty& ButtonBase::CommandProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Command", ValueKind::Object);
    return p;
}
const DependencyProperty& ButtonBase::CommandParameterProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "CommandParameter", ValueKind::Any);
    return p;
}

// Pressed wins over MouseOver, so a button held down keeps its pressed look when the pointer
// slides off it.
void ButtonBase::UpdateVisualStates(bool useTransitions) {
    VisualStateManager::GoToState(this, pressed ? "Pressed" : mouseOver ? "MouseOver" : "Normal", useTransitions);
}

void ButtonBase::OnRoutedEvent(const RoutedEventArgs& args) {
    // Hover is tracked even when the event is already handled, and the event is not marked as
    // handled, so others can follow it too.
    if (args.routedEvent == &MouseEnterEvent || args.routedEvent == &MouseLeaveEvent) {
        mouseOver = args.routedEvent == &MouseEnterEvent;
        UpdateVisualStates(true);
        return;
    }
    if (args.handled)
        return;
    if (args.routedEvent == &MouseLeftButtonDownEvent) {
        pressed = true;
        // The capture brings the release to this button even if the pointer has left it. Without
        // it, pressed could stay set.
        CaptureMouse();
        args.handled = true;
        UpdateVisualStates(true);
    } else if (args.routedEvent == &MouseLeftButtonUpEvent && pressed) {
        pressed = false;
        ReleaseMouseCapture();
        args.handled = true;
        UpdateVisualStates(true);
        const auto& mouse = static_cast<const MouseEventArgs&>(args);
        // Releasing outside the button cancels the click. OnClick comes last, after the pressed
        // state is cleared, so handlers see a released button and no member is touched after they
        // have run.
        if (GetViewBounds().Contains(mouse.position))
            OnClick();
    }
}

// Click handlers run before the command, and the command and its parameter are read only
// afterwards, so a handler can still change both. KeepAlive holds the button in case a handler
// removes it, and held does the same for a command that replaces itself while running.
void ButtonBase::OnClick() {
    auto keepAlive = KeepAlive(this);
    RaiseEvent(RoutedEventArgs(ClickEvent, this));
    if (auto* command = dynamic_cast<ICommand*>(asObject(GetValue(CommandProperty())))) {
        Ptr<ICommand> held(command);
        const Value parameter = GetValue(CommandParameterProperty());
        if (held->CanExecute(parameter))
            held->Execute(parameter);
    }
}

const DependencyProperty& ToggleButton::IsCheckedProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "IsChecked", ValueKind::Bool, {Value(false), nullptr, false, true});
    return p;
}

// Checked state and pointer state are separate groups, so both are set; a button can be Checked
// and MouseOver at once.
void ToggleButton::UpdateVisualStates(bool useTransitions) {
    ButtonBase::UpdateVisualStates(useTransitions);
    VisualStateManager::GoToState(this, GetIsChecked() ? "Checked" : "Unchecked", useTransitions);
}

void ToggleButton::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    ButtonBase::OnPropertyChanged(property, oldValue, newValue);
    // Covers changes from code or a binding as well as clicks. Without a template there are no
    // visual states to move.
    if (&property == &IsCheckedProperty() && templated)
        UpdateVisualStates(true);
}

// The value flips before the base raises Click, so handlers and the command see the new state.
void ToggleButton::OnClick() {
    SetIsChecked(!GetIsChecked());
    ButtonBase::OnClick();
}

const DependencyProperty& RadioButton::GroupNameProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "GroupName", ValueKind::String, {Value("")});
    return p;
}

// Calls ButtonBase directly, passing over ToggleButton, whose flip would uncheck a radio that is
// already checked. Click and the command still fire on every click.
void RadioButton::OnClick() {
    if (!GetIsChecked())
        SetIsChecked(true);
    ButtonBase::OnClick();
}

namespace {
// Walks the visual tree depth first, starting with the element itself, which must not be null.
void collectRadios(UIElement* element, std::vector<RadioButton*>& out) {
    if (auto* radio = dynamic_cast<RadioButton*>(element))
        out.push_back(radio);
    for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
        collectRadios(element->GetVisualChild(i), out);
}
} // namespace

void RadioButton::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    ToggleButton::OnPropertyChanged(property, oldValue, newValue);
    // Only becoming checked has an effect on the others. This also ends the recursion: unchecking
    // another radio below brings it here with GetIsChecked false, and it returns.
    if (&property != &IsCheckedProperty() || !GetIsChecked())
        return;
    const std::string group = asString(GetValue(GroupNameProperty()));
    std::vector<RadioButton*> radios;
    if (group.empty()) {
        if (UIElement* parent = GetParent())
            for (int i = 0; i < parent->GetVisualChildrenCount(); ++i)
                if (auto* radio = dynamic_cast<RadioButton*>(parent->GetVisualChild(i)))
                    radios.push_back(radio);
    } else {
        collectRadios(GetRoot(), radios);
    }
    // The group is compared in both cases, so a sibling that has a group name is left alone by an
    // ungrouped radio. If A and B share a group and B is checked, both are collected, B skips
    // itself and A is unchecked.
    for (RadioButton* radio : radios)
        if (radio != this && asString(radio->GetValue(GroupNameProperty())) == group)
            radio->SetIsChecked(false);
}

// Items

const DependencyProperty& ItemsControl::ItemsSourceProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "ItemsSource", ValueKind::Object);
    return p;
}
const DependencyProperty& ItemsControl::ItemTemplateProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "ItemTemplate", ValueKind::Object);
    return p;
}
const DependencyProperty& ItemsControl::ItemsPanelProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "ItemsPanel", ValueKind::Object);
    return p;
}

// The items are watched from the start: a selection or count kept by a
// subclass follows items added while the XAML is read.
ItemsControl::ItemsControl() : items(MakePtr<ObservableCollection<BaseObject>>()) { watchSource(); }

// The handler captures this, and the collection may be held by others and outlive the control, so
// it has to be removed here.
ItemsControl::~ItemsControl() {
    if (watched && watchId)
        watched->RemoveCollectionChangedHandler(watchId);
}

// A bound collection takes the place of the control's own items. An ItemsSource that is not a
// BaseCollection counts as none. The pointer is borrowed; watchSource keeps the reference.
BaseCollection* ItemsControl::source() const {
    if (auto* bound = dynamic_cast<BaseCollection*>(asObject(GetValue(ItemsSourceProperty()))))
        return bound;
    return items.GetPtr();
}

int ItemsControl::GetContainerCount() const { return host ? host->GetChildrenCount() : 0; }

UIElement* ItemsControl::ContainerFromIndex(int index) const {
    return host && index >= 0 && index < host->GetChildrenCount() ? host->GetChild(index) : nullptr;
}

// Moves the change handler to the current source. Calling it again with the same source does
// nothing, so callers need not check first. The old handler is removed before watched lets go of
// the old collection. A watchId of 0 means no handler.
void ItemsControl::watchSource() {
    BaseCollection* current = source();
    if (watched.GetPtr() == current)
        return;
    if (watched && watchId)
        watched->RemoveCollectionChangedHandler(watchId);
    watched = Ptr<BaseCollection>(current);
    watchId = current ? current->AddCollectionChangedHandler([this](const CollectionChange& change) { onChanged(change); }) : 0;
}

// Compares addresses one by one. Containers stand in the order of the items, so the result can be
// passed to ItemAt.
int ItemsControl::IndexFromContainer(const UIElement* container) const {
    for (int i = 0; i < GetContainerCount(); ++i)
        if (ContainerFromIndex(i) == container)
            return i;
    return -1;
}

BaseObject* ItemsControl::ItemAt(int index) const {
    BaseCollection* list = source();
    return list && index >= 0 && index < list->Count() ? list->GetItem(index) : nullptr;
}

int ItemsControl::GetItemCount() const {
    BaseCollection* list = source();
    return list ? list->Count() : 0;
}

// An item that is an element serves as its own container and ignores the item template. Others get
// a presenter, which builds its visual only when first measured, so setting two properties here
// costs one build.
Ptr<UIElement> ItemsControl::GetContainerForItem(BaseObject* item) {
    if (auto* element = dynamic_cast<UIElement*>(item))
        return Ptr<UIElement>(element);
    auto presenter = MakePtr<ContentPresenter>();
    presenter->SetValue(ContentPresenter::ContentTemplateProperty(), GetValue(ItemTemplateProperty()));
    presenter->SetContent(Value(Ptr<BaseObject>(item)));
    return presenter;
}

void ItemsControl::regenerate() {
    if (!host)
        return;
    host->ClearChildren();
    if (BaseCollection* list = source())
        for (int i = 0; i < list->Count(); ++i)
            host->AddChild(GetContainerForItem(list->GetItem(i)));
}

// Containers are updated first, so that an OnItemsChanged override finds them matching the items.
// KeepAlive holds the control while overrides run, in case they release it.
void ItemsControl::onChanged(const CollectionChange& change) {
    auto keepAlive = KeepAlive(this);
    updateContainers(change);
    OnItemsChanged(change);
}

// Runs after the collection has changed, so the new item is already at change.index in the list
// while the host still has the old layout. With A, B, C shown and D inserted at 1, GetItem(1) is D
// and the host becomes A, D, B, C. Before the default visual exists there is no host and nothing
// to do.
void ItemsControl::updateContainers(const CollectionChange& change) {
    BaseCollection* list = source();
    if (!host || !list)
        return;
    switch (change.action) {
    case CollectionAction::Add:
        host->InsertChild(change.index, GetContainerForItem(list->GetItem(change.index)));
        break;
    case CollectionAction::Remove:
        if (UIElement* container = ContainerFromIndex(change.index))
            host->RemoveChild(container);
        break;
    case CollectionAction::Replace:
        // The old container goes first, so the new one lands at the same index and the count stays
        // the same.
        if (UIElement* container = ContainerFromIndex(change.index))
            host->RemoveChild(container);
        host->InsertChild(change.index, GetContainerForItem(list->GetItem(change.index)));
        break;
    case CollectionAction::Reset:
        regenerate();
        break;
    }
}

void ItemsControl::BuildDefaultVisual() {
    Ptr<FrameworkElement> panel;
    if (auto* panelTemplate = dynamic_cast<FrameworkTemplate*>(asObject(GetValue(ItemsPanelProperty()))))
        panel = panelTemplate->LoadContent(this);
    // A panel template whose root is not a Panel is passed over, and a StackPanel is used in its
    // place.
    host = DynamicPtrCast<Panel>(panel);
    if (!host)
        host = MakePtr<StackPanel>();
    AddVisualChild(host);
    watchSource();
    regenerate();
}

void ItemsControl::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    Control::OnPropertyChanged(property, oldValue, newValue);
    // Done even before the first layout, so a subclass that counts or selects items follows the
    // new source from the start.
    if (&property == &ItemsSourceProperty())
        watchSource();
    if (!visualBuilt)
        return;
    if (&property == &ItemsSourceProperty() || &property == &ItemTemplateProperty()) {
        watchSource();
        regenerate();
    } else if (&property == &ItemsPanelProperty()) {
        // The host belongs to the old panel template, so it is dropped, and clearing visualBuilt
        // lets ApplyTemplate run again. BuildDefaultVisual then makes the new panel and refills
        // it.
        visualBuilt = false;
        host.Reset();
        ApplyTemplate();
    }
}

} // namespace Xaml
