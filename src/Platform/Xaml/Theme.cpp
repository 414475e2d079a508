/*
 * Holds one theme as XAML text and turns it into a resource dictionary when asked. The text has
 * two parts: brushes stored under string keys, and styles without a key, which are found by their
 * target type. DarkBlue hands the text to the XAML reader and returns the dictionary it builds.
 * Nothing is kept here between calls.
 */
#include "Platform/Xaml/Theme.h"

#include "Platform/Xaml/XamlReader.h"

namespace Xaml::Theme {

namespace {
// The styles write their colours out instead of looking up the brushes, so a new border colour has
// to be changed in Brush.Border and in the Button and TextBox styles alike. A style named by
// BasedOn stands above the one that uses it, because a StaticResource refers to what has already
// been read: ListBox comes before ComboBox, which takes its two colours and adds a padding.
const char* const darkBlue = R"(<ResourceDictionary
    xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
    xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml">
  <SolidColorBrush x:Key="Brush.Background" Color="#FF162231"/>
  <SolidColorBrush x:Key="Brush.Control" Color="#FF24374F"/>
  <SolidColorBrush x:Key="Brush.Border" Color="#FF3D5A80"/>
  <SolidColorBrush x:Key="Brush.Accent" Color="#FF4F8FD8"/>
  <SolidColorBrush x:Key="Brush.Foreground" Color="#FFE8EEF5"/>
  <Style TargetType="Button">
    <Setter Property="Background" Value="#FF24374F"/>
    <Setter Property="BorderBrush" Value="#FF3D5A80"/>
    <Setter Property="BorderThickness" Value="1"/>
    <Setter Property="Foreground" Value="#FFE8EEF5"/>
    <Setter Property="Padding" Value="8,4"/>
    <Setter Property="HorizontalContentAlignment" Value="Center"/>
    <Setter Property="VerticalContentAlignment" Value="Center"/>
  </Style>
  <Style TargetType="ToggleButton" BasedOn="{StaticResource {x:Type Button}}"/>
  <Style TargetType="CheckBox">
    <Setter Property="Foreground" Value="#FFE8EEF5"/>
    <Setter Property="VerticalContentAlignment" Value="Center"/>
  </Style>
  <Style TargetType="RadioButton" BasedOn="{StaticResource {x:Type CheckBox}}"/>
  <Style TargetType="TextBox">
    <Setter Property="Background" Value="#FF101A26"/>
    <Setter Property="BorderBrush" Value="#FF3D5A80"/>
    <Setter Property="BorderThickness" Value="1"/>
    <Setter Property="Foreground" Value="#FFE8EEF5"/>
    <Setter Property="Padding" Value="4,2"/>
  </Style>
  <Style TargetType="ListBox">
    <Setter Property="Background" Value="#FF101A26"/>
    <Setter Property="Foreground" Value="#FFE8EEF5"/>
  </Style>
  <Style TargetType="ComboBox" BasedOn="{StaticResource {x:Type ListBox}}">
    <Setter Property="Padding" Value="4,2"/>
  </Style>
  <Style TargetType="ListBoxItem"><Setter Property="Padding" Value="4,2"/></Style>
  <Style TargetType="ComboBoxItem" BasedOn="{StaticResource {x:Type ListBoxItem}}"/>
  <Style TargetType="ProgressBar">
    <Setter Property="Background" Value="#FF101A26"/>
    <Setter Property="Foreground" Value="#FF4F8FD8"/>
  </Style>
  <Style TargetType="Slider"><Setter Property="Foreground" Value="#FFE8EEF5"/></Style>
</ResourceDictionary>)";
} // namespace

// Runs the parser on every call. The cast gives null when the root of the text is not a
// ResourceDictionary.
Ptr<ResourceDictionary> DarkBlue() {
    return DynamicPtrCast<ResourceDictionary>(XamlReader::Parse(darkBlue, "theme:DarkBlue"));
}

} // namespace Xaml::Theme
