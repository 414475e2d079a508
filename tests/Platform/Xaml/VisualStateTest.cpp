/*
 * Loads pages from strings into a view and checks that moving between visual states changes the
 * properties their storyboards target. The tests look elements up by name, change state through
 * VisualStateManager or through mouse input, and advance time by hand with Update, so the expected
 * animation values can be worked out exactly. Times passed to one view only grow, because progress
 * is measured from the update that started an animation. The time span test stands apart: it calls
 * the parser directly and needs no view.
 */
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/VisualStateManager.h"
#include "Platform/Xaml/XamlReader.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

using namespace Xaml;

namespace {

// Wraps the body in a Page that declares the XAML namespaces, so callers write only the content
// and may use x:Name and x:Key.
Ptr<View> load(const std::string& body) {
    auto root = DynamicPtrCast<FrameworkElement>(
        XamlReader::Parse(std::string("<Page ") + XamlTest::header() + ">" + body + "</Page>", "states.xaml"));
    auto view = GUI::CreateView(root.GetPtr());
    view->SetSize(400, 300);
    // Runs the view once at time 0 before handing it out, so tests begin with a page that has been
    // through an update and with a known clock value.
    view->Update(0);
    return view;
}

// A value that is not a SolidColorBrush gives a default Color instead of a crash, so a wrong brush
// type shows up as a failed colour comparison.
Color colourOf(const DependencyObject& element, const DependencyProperty& property) {
    auto* brush = dynamic_cast<SolidColorBrush*>(asObject(element.GetValue(property)));
    return brush ? brush->GetColor() : Color{};
}

// The elements' own attributes describe the closed look: panel transparent and red, badge
// collapsed. Closed therefore needs no storyboard, as leaving Open uncovers those values again.
// Open covers three kinds of animated value: a number, a colour inside a brush, and an object that
// can only switch. The transition without From and To serves state changes that have no closer
// match.
const char* const panelStates = R"xaml(
  <Grid x:Name="root">
    <VisualStateManager.VisualStateGroups>
      <VisualStateGroup x:Name="Shown">
        <VisualStateGroup.Transitions>
          <VisualTransition GeneratedDuration="0:0:0.5"/>
          <VisualTransition From="Open" To="Closed" GeneratedDuration="0:0:1"/>
        </VisualStateGroup.Transitions>
        <VisualState x:Name="Closed"/>
        <VisualState x:Name="Open">
          <Storyboard>
            <DoubleAnimation Storyboard.TargetName="panel" Storyboard.TargetProperty="Opacity" To="1" Duration="0"/>
            <ColorAnimation Storyboard.TargetName="panel" Storyboard.TargetProperty="(Border.Background).(SolidColorBrush.Color)"
                            To="#0000FF" Duration="0"/>
            <ObjectAnimationUsingKeyFrames Storyboard.TargetName="badge" Storyboard.TargetProperty="Visibility">
              <DiscreteObjectKeyFrame KeyTime="0" Value="Visible"/>
            </ObjectAnimationUsingKeyFrames>
          </Storyboard>
        </VisualState>
        <VisualState x:Name="Pulsing">
          <Storyboard>
            <DoubleAnimation Storyboard.TargetName="panel" Storyboard.TargetProperty="Width" From="100" To="200"
                             Duration="0:0:2" AutoReverse="True" RepeatBehavior="Forever"/>
          </Storyboard>
        </VisualState>
      </VisualStateGroup>
    </VisualStateManager.VisualStateGroups>
    <Border x:Name="panel" Opacity="0" Background="#FF0000" Width="100" Height="50"/>
    <Border x:Name="badge" Visibility="Collapsed"/>
  </Grid>)xaml";

TEST(XamlVisualStates, StatesAnimateWithTheViewsClockAndGoBackWhenLeft) {
    auto view = load(panelStates);
    auto* root = view->GetContent()->FindName<Grid>("root");
    auto* panel = view->GetContent()->FindName<Border>("panel");
    auto* badge = view->GetContent()->FindName<Border>("badge");
    auto& groups = VisualStateManager::GetVisualStateGroups(root);
    ASSERT_EQ(groups.size(), 1u);

    // Without transitions the state is there at once.
    ASSERT_TRUE(VisualStateManager::GoToElementState(root, "Open", false));
    EXPECT_EQ(groups[0]->GetCurrentState()->GetName(), "Open");
    EXPECT_FLOAT_EQ(panel->Get<float>(UIElement::OpacityProperty()), 1);
    EXPECT_EQ(colourOf(*panel, Border::BackgroundProperty()), (Color{0, 0, 1, 1}));
    EXPECT_EQ(badge->GetVisibility(), Visibility::Visible);

    // Open to Closed has its own transition of a second: halfway after half a second.
    ASSERT_TRUE(VisualStateManager::GoToElementState(root, "Closed", true));
    // This update sets the start of the transition at 10.0, so 10.5 is half of its one second.
    // Opacity is then halfway from 1 to 0, and red halfway from 0 in the blue brush to 1 in the
    // red one.
    view->Update(10.0);
    view->Update(10.5);
    EXPECT_NEAR(panel->Get<float>(UIElement::OpacityProperty()), 0.5, 1e-4);
    EXPECT_NEAR(colourOf(*panel, Border::BackgroundProperty()).r, 0.5, 1e-3);
    view->Update(11.5);
    // The transition ended at 11.0. After that the property must be released, not merely held at
    // 0, so that the value from the markup applies again.
    EXPECT_FALSE(panel->IsAnimated(UIElement::OpacityProperty()));
    EXPECT_FLOAT_EQ(panel->Get<float>(UIElement::OpacityProperty()), 0);
    EXPECT_EQ(colourOf(*panel, Border::BackgroundProperty()), (Color{1, 0, 0, 1}));
    EXPECT_EQ(badge->GetVisibility(), Visibility::Collapsed);

    // Closed to Open takes the general transition's half second.
    VisualStateManager::GoToElementState(root, "Open", true);
    view->Update(20.0);
    // A quarter second into the half-second transition is again the middle, this time from 0 up to
    // 1. Had the one-second transition been picked, opacity would be 0.25.
    view->Update(20.25);
    EXPECT_NEAR(panel->Get<float>(UIElement::OpacityProperty()), 0.5, 1e-4);

    // A repeating, reversing animation keeps running; layout follows it.
    VisualStateManager::GoToElementState(root, "Pulsing", false);
    view->Update(30.0);
    view->Update(31.0);
    // One second into the two-second run from 100 to 200 gives 150. The actual width is read, so
    // the update must also have laid out the panel.
    EXPECT_FLOAT_EQ(panel->GetActualWidth(), 150);
    view->Update(33.0);
    // At three seconds the animation is one second into its way back: 200 - 50 = 150. At four
    // seconds the full cycle of 2 + 2 is over and the width is 100 again.
    EXPECT_FLOAT_EQ(panel->GetActualWidth(), 150);
    view->Update(34.0);
    EXPECT_FLOAT_EQ(panel->GetActualWidth(), 100);

    // An unknown name is reported by the return value and leaves the current state as it was.
    EXPECT_FALSE(VisualStateManager::GoToElementState(root, "NoSuchState", true));
    EXPECT_EQ(groups[0]->GetCurrentState()->GetName(), "Pulsing");
}

TEST(XamlVisualStates, ButtonsAndToggleButtonsMoveTheirTemplatesStates) {
    auto view = load(R"(
  <Page.Resources>
    <ControlTemplate x:Key="Face" TargetType="ToggleButton">
      <Border x:Name="face" Background="#000000">
        <VisualStateManager.VisualStateGroups>
          <VisualStateGroup x:Name="CommonStates">
            <VisualState x:Name="Normal"/>
            <VisualState x:Name="MouseOver">
              <Storyboard><ColorAnimation Storyboard.TargetName="face" Storyboard.TargetProperty="Background.Color" To="#808080" Duration="0"/></Storyboard>
            </VisualState>
            <VisualState x:Name="Pressed">
              <Storyboard><ColorAnimation Storyboard.TargetName="face" Storyboard.TargetProperty="Background.Color" To="#FFFFFF" Duration="0"/></Storyboard>
            </VisualState>
          </VisualStateGroup>
          <VisualStateGroup x:Name="CheckStates">
            <VisualState x:Name="Unchecked"/>
            <VisualState x:Name="Checked">
              <Storyboard><DoubleAnimation Storyboard.TargetName="mark" Storyboard.TargetProperty="Opacity" To="1" Duration="0"/></Storyboard>
            </VisualState>
          </VisualStateGroup>
        </VisualStateManager.VisualStateGroups>
        <Border x:Name="mark" Opacity="0"/>
      </Border>
    </ControlTemplate>
  </Page.Resources>
  <ToggleButton x:Name="toggle" Template="{StaticResource Face}" Width="100" Height="40"
                HorizontalAlignment="Left" VerticalAlignment="Top"/>)");
    auto* toggle = view->GetContent()->FindName<ToggleButton>("toggle");
    // These names live inside the control template, so they are asked of the toggle and not looked
    // up from the page.
    auto* face = toggle->GetTemplateChild("face");
    auto* mark = toggle->GetTemplateChild("mark");
    ASSERT_TRUE(face && mark);
    // Groups are indexed in the order the template lists them: 0 is CommonStates, 1 is
    // CheckStates.
    auto& groups = VisualStateManager::GetVisualStateGroups(face);
    // Both groups already have a current state after loading, before any input has arrived.
    EXPECT_EQ(groups[0]->GetCurrentState()->GetName(), "Normal");
    EXPECT_EQ(groups[1]->GetCurrentState()->GetName(), "Unchecked");

    // The toggle is 100 by 40 in the top left corner, so (50, 20) is its centre. The hover grey
    // #808080 has 128 in each channel, hence 128 / 255.
    view->MouseMove(50, 20);
    EXPECT_EQ(colourOf(*face, Border::BackgroundProperty()).r, 128.0f / 255);
    view->MouseButtonDown(50, 20, MouseButton::Left);
    EXPECT_EQ(groups[0]->GetCurrentState()->GetName(), "Pressed");
    // Releasing over the toggle does two things: the first group falls back to MouseOver, since
    // the pointer is still there, and the click checks the toggle.
    view->MouseButtonUp(50, 20, MouseButton::Left);
    EXPECT_EQ(groups[0]->GetCurrentState()->GetName(), "MouseOver");
    EXPECT_EQ(groups[1]->GetCurrentState()->GetName(), "Checked");
    EXPECT_FLOAT_EQ(mark->Get<float>(UIElement::OpacityProperty()), 1);
    // This point is inside the 400 by 300 view but outside the toggle. Normal has no storyboard,
    // so the face returns to the black of its markup.
    view->MouseMove(300, 200);
    EXPECT_EQ(groups[0]->GetCurrentState()->GetName(), "Normal");
    EXPECT_EQ(colourOf(*face, Border::BackgroundProperty()), (Color{0, 0, 0, 1}));
    // Changing the property from code must move the check state just as a click does.
    toggle->SetIsChecked(false);
    EXPECT_FLOAT_EQ(mark->Get<float>(UIElement::OpacityProperty()), 0);
}

TEST(XamlVisualStates, TimeSpansParseAsHoursMinutesAndSeconds) {
    // Parts count from the right: "0:1:30" is 1 x 60 + 30 = 90, and a lone number is seconds.
    // Empty text, letters, four parts and a negative number give no value, which differs from a
    // span of zero.
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {"0:0:0.25", 0.25}, {"0:1:30", 90.0}, {"1:0:0", 3600.0}, {"0.5", 0.5}, {"", std::nullopt},
        {"a:b", std::nullopt}, {"1:2:3:4", std::nullopt}, {"-1", std::nullopt}};
    for (auto [text, expected] : cases)
        EXPECT_EQ(ParseTimeSpan(text), expected) << text;
}

} // namespace
