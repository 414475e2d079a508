/*
 * Makes objects from the type names used in XAML. Two tables map a name to a factory: a fixed one
 * of built-in types, filled on first use, and one that RegisterComponent and UnregisterComponent
 * change while the program runs. CreateComponent asks the changeable table first, so a registered
 * type hides a built-in of the same name. Filling the built-in table also creates the kit's
 * dependency properties and registers the reflection data of a few plain classes.
 */
#include "Platform/Xaml/Components.h"

#include "Platform/Xaml/Binding.h"

#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/DragDrop.h"
#include "Platform/Xaml/Media.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/ResourceDictionary.h"
#include "Platform/Xaml/ShaderEffect.h"
#include "Platform/Xaml/RangeBase.h"
#include "Platform/Xaml/ScrollViewer.h"
#include "Platform/Xaml/Selector.h"
#include "Platform/Xaml/Style.h"
#include "Platform/Xaml/TextBox.h"
#include "Platform/Xaml/TextBlock.h"
#include "Platform/Xaml/Transform.h"
#include "Platform/Xaml/VisualStateManager.h"

#include <map>

namespace Xaml {

namespace {

// Properties are made on first use; XAML finds them by name, so every one of
// them is made before the first lookup.
void touchProperties() {
    // Each entry is the address of a static accessor, and calling it brings the property into
    // being. A new property has to be added here, or its name may stay unknown until some other
    // code happens to call its accessor. Attached properties such as Grid::RowProperty and
    // DragDrop::AllowDropProperty are listed for the same reason.
    for (auto* accessor : {
             &UIElement::VisibilityProperty, &UIElement::OpacityProperty, &UIElement::IsHitTestVisibleProperty,
             &UIElement::EffectProperty, &FrameworkElement::WidthProperty, &FrameworkElement::HeightProperty,
             &FrameworkElement::MinWidthProperty, &FrameworkElement::MinHeightProperty, &FrameworkElement::MaxWidthProperty,
             &FrameworkElement::MaxHeightProperty, &FrameworkElement::MarginProperty,
             &FrameworkElement::HorizontalAlignmentProperty, &FrameworkElement::VerticalAlignmentProperty,
             &FrameworkElement::DataContextProperty, &FrameworkElement::TagProperty, &Panel::BackgroundProperty,
             &RowDefinition::HeightProperty, &ColumnDefinition::WidthProperty, &Grid::RowProperty, &Grid::ColumnProperty,
             &Grid::RowSpanProperty, &Grid::ColumnSpanProperty, &StackPanel::OrientationProperty, &Canvas::LeftProperty,
             &Canvas::TopProperty, &Border::BackgroundProperty, &Border::BorderBrushProperty,
             &Border::BorderThicknessProperty, &Border::PaddingProperty, &Border::CornerRadiusProperty,
             &TextElement::FontFamilyProperty, &TextElement::FontSizeProperty, &TextElement::ForegroundProperty,
             &Control::TemplateProperty, &Control::BackgroundProperty, &Control::BorderBrushProperty,
             &Control::BorderThicknessProperty, &Control::PaddingProperty, &ContentControl::ContentProperty,
             &ContentControl::ContentTemplateProperty, &ContentPresenter::ContentProperty,
             &ContentPresenter::ContentTemplateProperty, &Page::TitleProperty, &ButtonBase::CommandProperty,
             &ButtonBase::CommandParameterProperty, &ToggleButton::IsCheckedProperty, &ItemsControl::ItemsSourceProperty,
             &ItemsControl::ItemTemplateProperty, &ItemsControl::ItemsPanelProperty, &TextBlock::TextProperty,
             &TextBlock::TextWrappingProperty, &TextBlock::TextAlignmentProperty, &TextBlock::TextTrimmingProperty,
             &TextBlock::StrokeProperty, &TextBlock::StrokeThicknessProperty, &TextBlock::CharacterSpacingProperty,
             &TextBlock::PaddingProperty,
             &Image::SourceProperty, &Image::StretchProperty, &FrameworkElement::StyleProperty,
             &Setter::PropertyProperty, &Setter::ValueProperty, &Style::TargetTypeProperty, &Style::BasedOnProperty,
             &Timeline::DurationProperty, &Timeline::RepeatBehaviorProperty, &Timeline::AutoReverseProperty,
             &DoubleAnimation::FromProperty, &DoubleAnimation::ToProperty, &ColorAnimation::FromProperty,
             &ColorAnimation::ToProperty, &DiscreteObjectKeyFrame::KeyTimeProperty, &DiscreteObjectKeyFrame::ValueProperty,
             &Storyboard::TargetNameProperty, &Storyboard::TargetPropertyProperty, &VisualState::NameProperty,
             &VisualState::StoryboardProperty, &VisualTransition::FromProperty, &VisualTransition::ToProperty,
             &VisualTransition::GeneratedDurationProperty, &VisualStateGroup::NameProperty,
             &VisualStateManager::VisualStateGroupsProperty, &UIElement::FocusableProperty,
             &Control::IsFocusEngagedProperty, &RadioButton::GroupNameProperty, &ListBoxItem::IsSelectedProperty,
             &Selector::SelectedIndexProperty, &Selector::SelectedItemProperty, &ComboBox::IsDropDownOpenProperty,
             &TextBox::TextProperty, &TextBox::MaxLengthProperty, &TextBox::IsReadOnlyProperty,
             &RangeBase::MinimumProperty, &RangeBase::MaximumProperty, &RangeBase::ValueProperty,
             &RangeBase::SmallChangeProperty, &DragDrop::AllowDropProperty,
             &UIElement::ClipToBoundsProperty, &DockPanel::DockProperty, &DockPanel::LastChildFillProperty, &Viewbox::StretchProperty,
             &Control::HorizontalContentAlignmentProperty, &Control::VerticalContentAlignmentProperty,
             &ScrollViewer::VerticalScrollBarVisibilityProperty, &ScrollViewer::HorizontalScrollBarVisibilityProperty,
             &Image::SourceRectProperty, &UIElement::RenderTransformProperty, &RotateTransform::AngleProperty,
             &RotateTransform::CenterXProperty, &RotateTransform::CenterYProperty})
        accessor();
}

// The static is filled by a lambda that runs once, on the first call; later calls return the same
// table.
std::map<std::string, ComponentFactory>& builtIns() {
    static std::map<std::string, ComponentFactory> factories = [] {
        // Comes before the entries are made, so the properties exist by the time any factory from
        // this table can run.
        touchProperties();
        std::map<std::string, ComponentFactory> made;
        // The key comes from the type's own reflected name, so it cannot drift from the class. The
        // lambda has no argument to deduce T from, which is why the calls below spell out
        // operator(). A factory returns a fresh object with zero references, and the first Ptr
        // around it becomes its owner.
        const auto add = [&made]<typename T>() { made[T::StaticGetClassType().GetName()] = [] { return new T(); }; };
        // Only types that can stand in markup by themselves are listed. Bases such as Panel,
        // Timeline, Selector and RangeBase lend their properties to derived types but have no
        // entry, so this table cannot create them by name.
        add.operator()<Grid>();
        add.operator()<StackPanel>();
        add.operator()<Canvas>();
        add.operator()<Border>();
        add.operator()<DockPanel>();
        add.operator()<Viewbox>();
        add.operator()<ScrollViewer>();
        add.operator()<RowDefinition>();
        add.operator()<ColumnDefinition>();
        add.operator()<ContentControl>();
        add.operator()<ContentPresenter>();
        add.operator()<UserControl>();
        add.operator()<Page>();
        add.operator()<Button>();
        add.operator()<ToggleButton>();
        add.operator()<CheckBox>();
        add.operator()<ItemsControl>();
        add.operator()<TextBlock>();
        add.operator()<Image>();
        // Templates, dictionaries, styles, animations and visual states are written as elements
        // too, so they are made through the same table as the controls.
        add.operator()<DataTemplate>();
        add.operator()<ControlTemplate>();
        add.operator()<ItemsPanelTemplate>();
        add.operator()<ResourceDictionary>();
        add.operator()<RadioButton>();
        add.operator()<ListBox>();
        add.operator()<ListBoxItem>();
        add.operator()<ComboBox>();
        add.operator()<ComboBoxItem>();
        add.operator()<TextBox>();
        add.operator()<ProgressBar>();
        add.operator()<Slider>();
        add.operator()<Style>();
        add.operator()<Setter>();
        add.operator()<DoubleAnimation>();
        add.operator()<ColorAnimation>();
        add.operator()<ObjectAnimationUsingKeyFrames>();
        add.operator()<DiscreteObjectKeyFrame>();
        add.operator()<Storyboard>();
        add.operator()<VisualState>();
        add.operator()<VisualStateGroup>();
        add.operator()<VisualTransition>();
        // Color is described by a getter and setter pair instead of a dependency property, so
        // touchProperties does not cover it and it has to be registered here.
        Reflection::RegisterType<SolidColorBrush>("SolidColorBrush", [](TypeClassBuilder<SolidColorBrush>& type) {
            type.AddProperty("Color", &SolidColorBrush::GetColor, &SolidColorBrush::SetColor);
        });
        // The key repeats the name given to RegisterType; change the two together.
        made["SolidColorBrush"] = [] { return new SolidColorBrush(); };
        add.operator()<RotateTransform>();
        Reflection::RegisterType<BitmapImage>("BitmapImage", [](TypeClassBuilder<BitmapImage>& type) {
            type.AddProperty("UriSource", &BitmapImage::GetUriSource, &BitmapImage::SetUriSource);
        });
        made["BitmapImage"] = [] { return new BitmapImage(); };
        // The converter has no properties to set from XAML, so no builder function is passed.
        Reflection::RegisterType<BooleanToVisibilityConverter>("BooleanToVisibilityConverter", nullptr);
        made["BooleanToVisibilityConverter"] = [] { return new BooleanToVisibilityConverter(); };
        return made;
    }();
    return factories;
}

// Being a local static, the table is built on the first call, so a registration made while other
// globals are still being initialised finds it ready. Keeping it apart from the built-ins means
// that no registration overwrites one of them.
std::map<std::string, ComponentFactory>& registered() {
    static std::map<std::string, ComponentFactory> factories;
    return factories;
}

} // namespace

void RegisterComponent(const std::string& typeName, ComponentFactory factory) {
    // A second registration under the same name replaces the first.
    registered()[typeName] = std::move(factory);
}

// An unknown name is ignored. If the name also belongs to a built-in type, that type becomes
// available again.
void UnregisterComponent(const std::string& typeName) { registered().erase(typeName); }

bool IsComponentRegistered(const std::string& typeName) {
    // True for exactly the names that CreateComponent has a factory for. The built-in table is
    // consulted, and if need be filled, only when the name was not registered.
    return registered().count(typeName) || builtIns().count(typeName);
}

Ptr<BaseObject> CreateComponent(const std::string& typeName) {
    // The handle takes the first reference to the new object, so the caller's Ptr owns it; each
    // call makes another object.
    if (auto found = registered().find(typeName); found != registered().end())
        return Ptr<BaseObject>(found->second());
    if (auto found = builtIns().find(typeName); found != builtIns().end())
        return Ptr<BaseObject>(found->second());
    // An unknown name is no error here: the caller gets an empty handle and has to test it.
    return nullptr;
}

} // namespace Xaml
