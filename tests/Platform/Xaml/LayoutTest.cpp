/*
 * Parses small XAML pages, lays them out in a view of a given size and compares the result with
 * coordinates worked out by hand. One helper parses a page, sizes the view and runs the layout,
 * and another looks elements up by their x:Name and checks where they landed. Tests of scrolling,
 * scaling and visibility then send mouse input or change properties on that same view, running the
 * layout again where the change depends on it. The element pointers are raw and belong to the
 * view's tree, so the view has to stay alive while they are used.
 */
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/ScrollViewer.h"
#include "Platform/Xaml/TextBlock.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Xaml;

namespace {

// Failures are recorded with EXPECT because the ASSERT macros return void and so can't be used in
// a function that returns a value. The size is set before Update, since it is Update that lays the
// page out and callers read bounds as soon as they get the view.
Ptr<View> layOut(const std::string& body, uint32_t width, uint32_t height) {
    auto root = DynamicPtrCast<FrameworkElement>(XamlReader::Parse(body, "test.xaml"));
    EXPECT_TRUE(root);
    auto view = GUI::CreateView(root.GetPtr());
    view->SetSize(width, height);
    view->Update(0);
    return view;
}

// The position is in view coordinates, while width and height are the element's own layout size
// before any scaling from above.
struct Expected {
    const char* name;
    float x, y, width, height;
};

// ASSERT_NE leaves only this helper: a name that isn't found skips the remaining cases, but the
// calling test goes on. Sizes come from GetActualWidth and GetActualHeight, not from the bounds,
// and the two part ways under a scale: the Viewbox test expects bounds 40 wide for a Border of
// Width 20, so it reads the bounds itself.
void expectPlaces(const View& view, std::initializer_list<Expected> cases) {
    for (const auto& expected : cases) {
        auto* element = view.GetContent()->FindName<FrameworkElement>(expected.name);
        ASSERT_NE(element, nullptr) << expected.name;
        const Rect bounds = element->GetViewBounds();
        EXPECT_FLOAT_EQ(bounds.x, expected.x) << expected.name;
        EXPECT_FLOAT_EQ(bounds.y, expected.y) << expected.name;
        EXPECT_FLOAT_EQ(element->GetActualWidth(), expected.width) << expected.name;
        EXPECT_FLOAT_EQ(element->GetActualHeight(), expected.height) << expected.name;
    }
}

// Covers pixel, star and Auto tracks together, spans in both directions, margins, and a grid
// inside a star cell that divides its own share again.
TEST(XamlLayout, NestedGridsShareStarsAutoAndPixelsWithSpans) {
    // The header text is spliced into the open start tag, so whatever it returns has to be valid
    // as attributes of Page.
    const std::string page = std::string("<Page ") + XamlTest::header() + R"(>
  <Grid x:Name="outer">
    <Grid.RowDefinitions>
      <RowDefinition Height="50"/>
      <RowDefinition Height="*"/>
      <RowDefinition Height="Auto"/>
    </Grid.RowDefinitions>
    <Grid.ColumnDefinitions>
      <ColumnDefinition Width="2*"/>
      <ColumnDefinition Width="*"/>
      <ColumnDefinition Width="100"/>
    </Grid.ColumnDefinitions>
    <Border x:Name="header" Grid.ColumnSpan="3" Background="Red"/>
    <Border x:Name="footer" Grid.Row="2" Grid.ColumnSpan="2" Height="30" Margin="5"/>
    <Grid x:Name="inner" Grid.Row="1" Grid.Column="0" Margin="10">
      <Grid.ColumnDefinitions>
        <ColumnDefinition Width="Auto"/>
        <ColumnDefinition/>
      </Grid.ColumnDefinitions>
      <Border x:Name="fixedBox" Width="40" Height="20" VerticalAlignment="Top"/>
      <Border x:Name="rest" Grid.Column="1"/>
    </Grid>
    <Border x:Name="side" Grid.Row="1" Grid.Column="2" Grid.RowSpan="2"/>
  </Grid>
</Page>)";
    // The stars share 700 - 100 = 600 as 2:1, and the star row gets 400 - 50 - 40 = 310. The
    // footer spans 600 less its margins, 590, and starts at 50 + 310 + 5 = 365. The inner grid
    // keeps 400 - 20 by 310 - 20, of which the fixed box takes 40 and leaves 340. The side border
    // spans the last two rows, 310 + 40 = 350.
    auto view = layOut(page, 700, 400);
    // Rows: 50, the rest, auto 40 (30 + margins); columns: 400, 200, 100.
    expectPlaces(*view, {{"outer", 0, 0, 700, 400},
                         {"header", 0, 0, 700, 50},
                         {"footer", 5, 365, 590, 30},
                         {"inner", 10, 60, 380, 290},
                         {"fixedBox", 10, 60, 40, 20},
                         {"rest", 50, 60, 340, 290},
                         {"side", 600, 50, 100, 350}});
}

// The tall child needs 64 over two Auto rows that reach 40 + 30 = 70 without it, so it must add
// nothing. Spreading its 64 evenly before the others were counted would give rows of 40 and 32,
// and a grid of 72. Top alignment matters here: it keeps the grid at the height it asks for
// instead of stretching it to 200.
TEST(XamlLayout, ASpanningChildOnlyAddsWhatItsAutoRowsLack) {
    const std::string page = std::string("<Page ") + XamlTest::header() + R"(>
  <Grid x:Name="grid" VerticalAlignment="Top">
    <Grid.RowDefinitions><RowDefinition Height="Auto"/><RowDefinition Height="Auto"/></Grid.RowDefinitions>
    <Grid.ColumnDefinitions><ColumnDefinition Width="Auto"/><ColumnDefinition Width="*"/></Grid.ColumnDefinitions>
    <Border x:Name="tall" Grid.RowSpan="2" Width="10" Height="64"/>
    <Border x:Name="top" Grid.Column="1" Height="40"/>
    <Border x:Name="bottom" Grid.Column="1" Grid.Row="1" Height="30"/>
  </Grid>
</Page>)";
    // The spanning child also sets the Auto column to its width of 10, which leaves 190 of the 200
    // for the star column.
    auto view = layOut(page, 200, 200);
    // The single-row children already give 70, more than the span needs.
    // (Even when they sit in a star column and are measured after the span.)
    expectPlaces(*view, {{"grid", 0, 0, 200, 70}, {"top", 10, 0, 190, 40}, {"bottom", 10, 40, 190, 30}});
}

// The three children of the Grid share its single cell, so each is placed against the full 600 by
// 300 and none moves another.
TEST(XamlLayout, StackPanelCanvasBorderAndAlignment) {
    const std::string page = std::string("<Page ") + XamlTest::header() + R"(>
  <Grid>
    <StackPanel x:Name="stack" Width="200" HorizontalAlignment="Left" VerticalAlignment="Top">
      <Border x:Name="first" Height="10"/>
      <Border x:Name="second" Height="20" Width="50" HorizontalAlignment="Right"/>
      <Border x:Name="gone" Height="30" Visibility="Collapsed"/>
      <Border x:Name="third" Height="5" Margin="1,2,3,4"/>
    </StackPanel>
    <Canvas x:Name="canvas">
      <Border x:Name="placed" Canvas.Left="300" Canvas.Top="120" Width="25" Height="15"/>
    </Canvas>
    <Border x:Name="frame" Width="100" Height="60" BorderThickness="2" Padding="3"
            HorizontalAlignment="Center" VerticalAlignment="Bottom">
      <Border x:Name="framed"/>
    </Border>
  </Grid>
</Page>)";
    auto view = layOut(page, 600, 300);
    // The stack is 10 + 20 + (2 + 5 + 4) = 41 high, with nothing counted for the collapsed child.
    // The third border starts at 30 + 2 and is 200 - 1 - 3 = 196 wide. The frame is centred at
    // (600 - 100) / 2 = 250 and ends at the bottom, 300 - 60 = 240. Its child is inset by border
    // plus padding, 5 on each side, which gives 90 by 50.
    expectPlaces(*view, {{"stack", 0, 0, 200, 41},
                         {"first", 0, 0, 200, 10},
                         {"second", 150, 10, 50, 20},
                         {"third", 1, 32, 196, 5},
                         {"placed", 300, 120, 25, 15},
                         {"frame", 250, 240, 100, 60},
                         {"framed", 255, 245, 90, 50}});
    // Collapsed wins over the explicit Height of 30.
    EXPECT_FLOAT_EQ(view->GetContent()->FindName<FrameworkElement>("gone")->GetActualHeight(), 0);
}

// Each child takes its edge from what the earlier ones left, so reordering the children changes
// the numbers. The second border names no edge and is docked left.
TEST(XamlLayout, DockPanelGivesEdgesInOrderAndTheRestToTheLast) {
    auto view = layOut(std::string("<Page ") + XamlTest::header() + R"(>
  <DockPanel>
    <Border x:Name="top" DockPanel.Dock="Top" Height="30"/>
    <Border x:Name="left" Width="50"/>
    <Border x:Name="bottom" DockPanel.Dock="Bottom" Height="20"/>
    <Border x:Name="right" DockPanel.Dock="Right" Width="40"/>
    <Border x:Name="fill"/>
  </DockPanel></Page>)",
                       400, 300);
    // Top takes 30 over the full width, so left is 270 high. Bottom gets 400 - 50 = 350 of the
    // width, right gets 300 - 30 - 20 = 250 of the height, and the last child fills the remaining
    // 350 - 40 = 310 by 250.
    expectPlaces(*view, {{"top", 0, 0, 400, 30},
                         {"left", 0, 30, 50, 270},
                         {"bottom", 50, 280, 350, 20},
                         {"right", 360, 30, 40, 250},
                         {"fill", 50, 30, 310, 250}});
}

TEST(XamlLayout, ScrollViewerScrollsTallContentAndHidesWhatIsOutside) {
    auto view = layOut(std::string("<Page ") + XamlTest::header() + R"(>
  <ScrollViewer x:Name="scroll" Height="100" VerticalAlignment="Top">
    <StackPanel>
      <Border x:Name="first" Height="80" Background="Red"/>
      <Border x:Name="second" Height="80" Background="Blue"/>
      <Border x:Name="third" Height="80" Background="Green"/>
    </StackPanel>
  </ScrollViewer></Page>)",
                       200, 300);
    // Three borders of 80 make an extent of 240, and a viewport of 100 leaves 140 to scroll.
    auto* scroll = view->GetContent()->FindName<ScrollViewer>("scroll");
    EXPECT_FLOAT_EQ(scroll->GetExtentHeight(), 240);
    EXPECT_FLOAT_EQ(scroll->GetScrollableHeight(), 140);
    // Below the viewer the third border would be, were it not clipped.
    EXPECT_FALSE(view->MouseButtonDown(10, 170, MouseButton::Left));
    // A negative wheel delta scrolls down, by its full amount as long as that stays in range.
    EXPECT_TRUE(view->MouseWheel(10, 50, -100));
    EXPECT_FLOAT_EQ(scroll->GetVerticalOffset(), 100);
    // The second border starts at 80 in the content, so an offset of 100 puts it at -20. No Update
    // runs in between: the bounds follow the offset at once. The width is still the full 200, so
    // the bar takes no room from the content.
    expectPlaces(*view, {{"second", 0, -20, 200, 80}});
    // Another 100 would reach 200 and stops at the 140 there is to scroll; the -5 further down
    // stops at 0 in the same way.
    view->MouseWheel(10, 50, -100);
    EXPECT_FLOAT_EQ(scroll->GetVerticalOffset(), 140);
    view->Update(1);
    EXPECT_FLOAT_EQ(scroll->GetVerticalOffset(), 140) << "the offset survives layout";
    scroll->ScrollToVerticalOffset(-5);
    EXPECT_FLOAT_EQ(scroll->GetVerticalOffset(), 0);
}

// The bar along the viewer's right edge: its thumb follows the pointer while
// held, the track moves a page toward the press, and wheel notches in quick
// succession each move a line.
TEST(XamlLayout, TheScrollBarIsDraggedAndItsTrackPages) {
    auto view = layOut(std::string("<Page ") + XamlTest::header() + R"(>
  <ScrollViewer x:Name="scroll" Height="100" Width="200" HorizontalAlignment="Left" VerticalAlignment="Top">
    <StackPanel>
      <Button x:Name="row" Height="400" Width="150" HorizontalAlignment="Left" Background="Red"/>
    </StackPanel>
  </ScrollViewer></Page>)",
                       300, 300);
    auto* scroll = view->GetContent()->FindName<ScrollViewer>("scroll");
    ScrollBar* bar = scroll->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_FLOAT_EQ(scroll->GetScrollableHeight(), 300);
    // A viewport of 100 over 400: the thumb is a quarter of the bar.
    EXPECT_FLOAT_EQ(bar->ThumbHeight(), 25);
    // Four units inside the viewer's right edge, which is on the bar and well past the 150-wide
    // row.
    const int barX = 200 - 4;

    // Each step starts from the offset the one before it left, so the steps can't be reordered or
    // run alone.
    struct Step {
        const char* name;
        std::function<void()> act;
        float offset;
    };
    const Step steps[] = {
        {"the track below the thumb pages down", [&] {
             // At offset 0 the thumb covers 0 to 25, so 80 is on the track below it. A page is the
             // viewport, 100.
             view->MouseButtonDown(barX, 80, MouseButton::Left);
             view->MouseButtonUp(barX, 80, MouseButton::Left);
         }, 100},
        {"the track above pages up", [&] {
             // At offset 100 the thumb has moved down 100 / 300 of its 75 units of travel, to 25,
             // which leaves 2 on the track above it.
             view->MouseButtonDown(barX, 2, MouseButton::Left);
             view->MouseButtonUp(barX, 2, MouseButton::Left);
         }, 0},
        // Held at 10 of its 25, the thumb travels 75 for the 300 to scroll;
        // the pointer may wander off the bar while it is held.
        {"the thumb dragged two fifths of its travel", [&] {
             // From 10 to 40 the pointer moves 30 of the 75, so the offset is 30 / 75 * 300 = 120.
             // The last move and the release are at x 256, outside the viewer.
             view->MouseButtonDown(barX, 10, MouseButton::Left);
             view->MouseMove(barX, 30);
             view->MouseMove(barX + 60, 40);
             view->MouseButtonUp(barX + 60, 40, MouseButton::Left);
         }, 120},
        {"dragged past the end", [&] {
             // Offset 120 puts the thumb at 30 to 55, so a press at 40 grabs it. The pull to 290
             // is far more than the travel left and stops at 300.
             view->MouseButtonDown(barX, 40, MouseButton::Left);
             view->MouseMove(barX, 290);
             view->MouseButtonUp(barX, 290, MouseButton::Left);
         }, 300},
        {"five quick notches up", [&] {
             // Five notches of 40 take 200 off the 300.
             for (int i = 0; i < 5; ++i)
                 view->MouseWheel(50, 50, 40);
         }, 100},
        // Past the row's right edge nothing of the content is under the pointer.
        {"a notch over a gap", [&] { EXPECT_TRUE(view->MouseWheel(180, 50, -40)); }, 140},
    };
    // The offset is read after an Update, so each step also shows that layout leaves it alone.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        view->Update(1);
        EXPECT_FLOAT_EQ(scroll->GetVerticalOffset(), step.offset);
    }
    EXPECT_FALSE(bar->IsDragging());
    // The pointer left the bar on release: the content below takes clicks again.
    int clicks = 0;
    view->GetContent()->FindName<Button>("row")->AddHandler(
        ButtonBase::ClickEvent, [&](BaseObject*, const RoutedEventArgs&) { ++clicks; });
    // At offset 140 this point is at 190 in the content, inside the 400-high row. Press and
    // release are both needed for a click.
    view->MouseButtonDown(100, 50, MouseButton::Left);
    view->MouseButtonUp(100, 50, MouseButton::Left);
    EXPECT_EQ(clicks, 1);
}

// Content that fits shows no bar, and the edge takes no clicks.
TEST(XamlLayout, AViewerWithNothingToScrollHasNoBar) {
    auto view = layOut(std::string("<Page ") + XamlTest::header() + R"(>
  <ScrollViewer x:Name="scroll" Height="100" Width="200" HorizontalAlignment="Left" VerticalAlignment="Top">
    <Border Height="60"/>
  </ScrollViewer></Page>)",
                       300, 300);
    auto* scroll = view->GetContent()->FindName<ScrollViewer>("scroll");
    // The bar object exists even when there is nothing to scroll; only its visibility says whether
    // it shows.
    EXPECT_FALSE(scroll->GetVerticalScrollBar()->GetIsVisible());
    // The point is where a bar would be and also within the 60-high Border, which has no
    // Background and so doesn't take the press.
    EXPECT_FALSE(view->MouseButtonDown(196, 50, MouseButton::Left));
}

// The factors are 300 / 100 = 3 and 100 / 50 = 2, and the smaller is used for both directions. The
// spot's left edge is then 50 + 10 * 2 = 70, its top 10 * 2 = 20.
TEST(XamlLayout, ViewboxScalesItsChildUniformlyForDrawingAndClicks) {
    auto view = layOut(std::string("<Page ") + XamlTest::header() + R"(>
  <Viewbox x:Name="box" Width="300" Height="100" HorizontalAlignment="Left" VerticalAlignment="Top">
    <Canvas Width="100" Height="50">
      <Border x:Name="spot" Canvas.Left="10" Canvas.Top="10" Width="20" Height="20" Background="Red"/>
    </Canvas>
  </Viewbox></Page>)",
                       400, 300);
    auto* spot = view->GetContent()->FindName<Border>("spot");
    // Scale 2 (the height decides); the 200-wide child sits in the middle of 300.
    const Rect bounds = spot->GetViewBounds();
    EXPECT_FLOAT_EQ(bounds.x, 70);
    EXPECT_FLOAT_EQ(bounds.y, 20);
    EXPECT_FLOAT_EQ(bounds.width, 40);
    // The scaled spot covers 70 to 110 by 20 to 60. The first press is inside it only if hit
    // testing applies the same scale and centring as drawing; the second is just past its corner.
    EXPECT_TRUE(view->MouseButtonDown(105, 55, MouseButton::Left));
    EXPECT_FALSE(view->MouseButtonDown(115, 65, MouseButton::Left));
}

TEST(XamlLayout, ScaleShrinksTheLayoutSpace) {
    auto view = layOut(std::string("<Page ") + XamlTest::header() + "><Border x:Name=\"all\"/></Page>", 800, 600);
    // The view keeps its 800 by 600 pixels and lays out in 800 / 2 by 600 / 2 units. The page was
    // already laid out at scale 1, so it takes another Update to see this.
    view->SetScale(2.0f);
    view->Update(1.0);
    expectPlaces(*view, {{"all", 0, 0, 400, 300}});
}

// GetVisibility gives the element's own setting, GetIsVisible takes the ancestors into account.
// The answer changes as soon as the panel's setting does, with no Update.
TEST(XamlLayout, VisibilityOfAnElementFollowsItsAncestors) {
    auto view = layOut(std::string("<Page ") + XamlTest::header() +
                           R"(><Grid x:Name="panel" Visibility="Hidden"><TextBlock x:Name="label"/></Grid></Page>)",
                       100, 100);
    auto* label = view->GetContent()->FindName<TextBlock>("label");
    auto* panel = view->GetContent()->FindName<Grid>("panel");
    EXPECT_EQ(label->GetVisibility(), Visibility::Visible);
    EXPECT_FALSE(label->GetIsVisible());
    panel->SetVisibility(Visibility::Visible);
    EXPECT_TRUE(label->GetIsVisible());
}

// A control's content joins the tree only when the control is laid out, which
// a collapsed panel never is: until then the content is not on screen, though
// its own Visibility and those of the elements above it say Visible.
TEST(XamlLayout, ContentOfAControlInACollapsedPanelIsNotVisibleUntilThePanelShows) {
    auto view = layOut(std::string("<Page ") + XamlTest::header() + R"(>
  <StackPanel x:Name="panel" Visibility="Collapsed">
    <ContentControl><Border><Button x:Name="exit" Width="40" Height="20"/></Border></ContentControl>
  </StackPanel></Page>)",
                       200, 100);
    // The name is found even though the button hasn't joined the tree yet.
    auto* exit = view->GetContent()->FindName<Button>("exit");
    auto* panel = view->GetContent()->FindName<StackPanel>("panel");
    ASSERT_TRUE(exit && panel);
    EXPECT_FALSE(exit->GetIsVisible());
    EXPECT_FALSE(exit->Focus());
    panel->SetVisibility(Visibility::Visible);
    // This layout is what brings the control's content into the tree. Hiding the panel again needs
    // no Update, because by then the button is joined to it.
    view->Update(0.1);
    EXPECT_TRUE(exit->GetIsVisible());
    panel->SetVisibility(Visibility::Collapsed);
    EXPECT_FALSE(exit->GetIsVisible());
    // Nor is an element that no view holds.
    EXPECT_FALSE(MakePtr<Button>()->GetIsVisible());
}

TEST(XamlLayout, TextBlockMeasuresItsTextWithTheFontAndWraps) {
    // The provider is global, so it is set before the page is measured and taken away at the end,
    // where later tests would otherwise inherit it.
    GUI::SetFontProvider(MakePtr<XamlTest::DejaVuFontProvider>());
    auto view = layOut(std::string("<Page ") + XamlTest::header() + R"(>
  <StackPanel Width="120" HorizontalAlignment="Left">
    <TextBlock x:Name="one" Text="Hello" FontSize="20"/>
    <TextBlock x:Name="spaced" Text="Hello" FontSize="20" CharacterSpacing="500"/>
    <TextBlock x:Name="wrapped" Text="many words that do not fit one line" FontSize="20" TextWrapping="Wrap"/>
  </StackPanel></Page>)",
                       400, 400);
    auto* one = view->GetContent()->FindName<TextBlock>("one");
    // CharacterSpacing counts thousandths of an em: 500 at size 20 is 10 units a letter, 50 for
    // the five letters with the last one included.
    auto* spaced = view->GetContent()->FindName<TextBlock>("spaced");
    auto* wrapped = view->GetContent()->FindName<TextBlock>("wrapped");
    EXPECT_GT(one->GetDesiredSize().width, 30);
    EXPECT_GT(one->GetDesiredSize().height, 15);
    // Half an em after each of five letters.
    EXPECT_NEAR(spaced->GetDesiredSize().width - one->GetDesiredSize().width, 50, 1.5);
    // More than two and a half times the single line's height means at least three lines.
    EXPECT_GT(wrapped->GetActualHeight(), 2.5f * one->GetActualHeight());
    for (const auto& glyph : wrapped->GetLayout().glyphs)
        EXPECT_LE(glyph.x, 120);
    GUI::SetFontProvider(nullptr);
}

} // namespace
