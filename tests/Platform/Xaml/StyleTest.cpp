/*
 * Loads pages with styles and checks which value wins on an element: one set on it, one from its
 * style or the style's base, or one from application-wide resources. load() parses and lays out a
 * page, so both property values and actual sizes can be checked. Application resources are global:
 * they are set before the page is loaded and cleared at the end of the test, so that later tests
 * start without them.
 */
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/ResourceDictionary.h"
#include "Platform/Xaml/Style.h"
#include "Platform/Xaml/TextBlock.h"
#include "Platform/Xaml/Theme.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

using namespace Xaml;

namespace {

// The single Update lays the page out in 400 x 300, without which the actual sizes would not be
// there to check. A XamlError raised on the way passes through to the caller.
Ptr<View> load(const std::string& body) {
    auto root = DynamicPtrCast<FrameworkElement>(
        XamlReader::Parse(std::string("<Page ") + XamlTest::header() + ">" + body + "</Page>", "style.xaml"));
    auto view = GUI::CreateView(root.GetPtr());
    view->SetSize(400, 300);
    view->Update(0);
    return view;
}

// Finds the property by name on the element's own class, so it serves borders and buttons alike.
// The name must exist in the page. A missing brush, or one that is not a solid colour, gives the
// default Color.
Color background(const View& view, const char* name) {
    auto* element = view.GetContent()->FindName<FrameworkElement>(name);
    const DependencyProperty* property = element->GetClassType()->FindDependencyProperty("Background");
    auto* brush = dynamic_cast<SolidColorBrush*>(asObject(element->GetValue(*property)));
    return brush ? brush->GetColor() : Color{};
}

TEST(XamlStyle, ImplicitKeyedAndBasedOnStylesGiveWayToLocalValues) {
    // The Border style has no key and reaches both borders by type. The Button styles have keys,
    // so they apply only where named: "wide" takes green from Base but its own 150 over the base's
    // 80, and "unstyled" gets neither.
    auto view = load(R"(
  <Page.Resources>
    <Style TargetType="Border"><Setter Property="Background" Value="#FF0000"/><Setter Property="Height" Value="20"/></Style>
    <Style x:Key="Base" TargetType="{x:Type Button}">
      <Setter Property="Background" Value="#00FF00"/>
      <Setter Property="Width" Value="80"/>
    </Style>
    <Style x:Key="Wide" TargetType="Button" BasedOn="{StaticResource Base}">
      <Setter Property="Width" Value="150"/>
    </Style>
  </Page.Resources>
  <StackPanel>
    <Border x:Name="plain"/>
    <Border x:Name="own" Background="#0000FF"/>
    <Button x:Name="wide" Style="{StaticResource Wide}" HorizontalAlignment="Left"/>
    <Button x:Name="unstyled" Width="10" HorizontalAlignment="Left"/>
  </StackPanel>)");
    EXPECT_EQ(background(*view, "plain"), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(view->GetContent()->FindName<FrameworkElement>("plain")->GetActualHeight(), 20);
    EXPECT_EQ(background(*view, "own"), (Color{0, 0, 1, 1}));
    EXPECT_EQ(background(*view, "wide"), (Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(view->GetContent()->FindName<FrameworkElement>("wide")->GetActualWidth(), 150);
    // The default colour stands for no solid brush at all: no keyed style leaked onto this button.
    EXPECT_EQ(background(*view, "unstyled"), (Color{}));

    // Clearing a local value uncovers the style's; a new style replaces the old.
    auto* own = view->GetContent()->FindName<Border>("own");
    own->ClearValue(Border::BackgroundProperty());
    EXPECT_EQ(background(*view, "own"), (Color{1, 0, 0, 1}));
    auto* wide = view->GetContent()->FindName<Button>("wide");
    wide->SetValue(FrameworkElement::StyleProperty(), Ptr<BaseObject>(view->GetContent()->FindResource("Base")));
    // The new style's width reaches the actual width only through layout, so the page is updated
    // before 150 can become 80.
    view->Update(1);
    EXPECT_FLOAT_EQ(wide->GetActualWidth(), 80);
}

TEST(XamlStyle, AStyleCanGiveAControlItsTemplate) {
    auto view = load(R"(
  <Page.Resources>
    <Style TargetType="Button">
      <Setter Property="Template">
        <Setter.Value>
          <ControlTemplate TargetType="Button">
            <Border x:Name="face" Background="{TemplateBinding Background}" Padding="4"><ContentPresenter/></Border>
          </ControlTemplate>
        </Setter.Value>
      </Setter>
    </Style>
  </Page.Resources>
  <Button x:Name="play" Background="#336699" Content="Play"/>)");
    // The border belongs to the template, not to the page, so it is looked up through the button
    // that the template was applied to.
    auto* button = view->GetContent()->FindName<Button>("play");
    auto* face = dynamic_cast<Border*>(button->GetTemplateChild("face"));
    ASSERT_NE(face, nullptr);
    auto* brush = dynamic_cast<SolidColorBrush*>(asObject(face->GetValue(Border::BackgroundProperty())));
    ASSERT_NE(brush, nullptr);
    // The blue of #336699 is 0x99 = 153, and 153 / 255 = 0.6. It is set on the button and reaches
    // the border through the template binding.
    EXPECT_NEAR(brush->GetColor().b, 0.6, 0.01);
}

TEST(XamlStyle, ApplicationStylesReachEveryPageAndBadSettersAreSkipped) {
    // Two of the three setters cannot work: one names an unknown property, the other has a value
    // that is not a margin. Parsing must still succeed, and the font size must still apply.
    auto application = DynamicPtrCast<ResourceDictionary>(XamlReader::Parse(
        std::string("<ResourceDictionary ") + XamlTest::header() + R"(>
    <Style TargetType="TextBlock">
      <Setter Property="FontSize" Value="30"/>
      <Setter Property="NoSuchProperty" Value="1"/>
      <Setter Property="Margin" Value="not a margin"/>
    </Style>
  </ResourceDictionary>)", "theme.xaml"));
    ASSERT_TRUE(application);
    GUI::LoadApplicationResources(application);
    auto view = load(R"(<TextBlock x:Name="label" Text="x"/>)");
    EXPECT_FLOAT_EQ(view->GetContent()->FindName<TextBlock>("label")->Get<float>(TextElement::FontSizeProperty()), 30);
    GUI::LoadApplicationResources(nullptr);
}

TEST(XamlStyle, TheKitsThemeStylesControlsThatPagesLeaveAlone) {
    auto theme = Theme::DarkBlue();
    ASSERT_TRUE(theme);
    GUI::LoadApplicationResources(theme);
    auto view = load(R"(<StackPanel>
        <Button x:Name="themed" Width="100" Height="40" Content="x"/>
        <Button x:Name="own" Padding="0" HorizontalContentAlignment="Left"/>
      </StackPanel>)");
    auto* themed = view->GetContent()->FindName<Button>("themed");
    auto* own = view->GetContent()->FindName<Button>("own");
    // The first button sets no padding and takes the theme's, 8 at the sides and 4 above and
    // below. The second sets 0 itself, which must win over the theme.
    EXPECT_EQ(themed->Get<Thickness>(Control::PaddingProperty()), Thickness(8, 4));
    EXPECT_EQ(own->Get<Thickness>(Control::PaddingProperty()), Thickness());
    EXPECT_EQ(own->Get<HorizontalAlignment>(Control::HorizontalContentAlignmentProperty()), HorizontalAlignment::Left);
    // The page defines no such key, so the lookup has to go on from the page to the application
    // resources.
    EXPECT_TRUE(view->GetContent()->FindResource("Brush.Accent"));
    GUI::LoadApplicationResources(nullptr);
}

TEST(XamlStyle, AStyleForAnUnknownTypeIsAnErrorWithItsLine) {
    try {
        load("<Page.Resources>\n<Style TargetType=\"Nothing\"/>\n</Page.Resources>");
        FAIL() << "no error";
    } catch (const XamlError& error) {
        EXPECT_EQ(error.GetLine(), 2u);
        EXPECT_NE(std::string(error.what()).find("Nothing"), std::string::npos);
    }
}

} // namespace
