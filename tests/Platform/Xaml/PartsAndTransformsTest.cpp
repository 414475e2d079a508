// Pieces of the subset that pages lean on for frames, arrows and languages:
// rectangles as values, images showing part of their source, render
// transforms, Unloaded, bitmaps and converters written in XAML, and images
// whose texture is asked for at each draw.
#include "Platform/Xaml/Binding.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/Render/RenderDevice.h"
#include "Platform/Xaml/Render/ViewRenderer.h"
#include "Platform/Xaml/ResourceDictionary.h"
#include "Platform/Xaml/ShaderEffect.h"
#include "Platform/Xaml/TextBlock.h"
#include "Platform/Xaml/Transform.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Xaml;

namespace {

// The result is null when the root element is of another type than T, so callers assert on it
// before use.
template <typename T>
Ptr<T> parse(const std::string& text) {
    return DynamicPtrCast<T>(XamlReader::Parse(text, "test"));
}

// Rotations go through sine and cosine, so a quarter turn isn't exact and the points are compared
// with a small tolerance.
void near(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
}

// Commas and blanks both separate the numbers, and blanks around them are ignored. A negative x or
// y is a valid position; a negative width or height is refused, as is any count other than four.
TEST(RectValues, ParseFourNumbersAndRefuseNegativeSizes) {
    EXPECT_EQ(parseRect("1,2,3,4"), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(parseRect(" 1 2  3.5 4 "), (Rect{1, 2, 3.5f, 4}));
    EXPECT_EQ(parseRect("-8,-8,16,16"), (Rect{-8, -8, 16, 16}));
    for (const char* bad : {"1,2,3", "1,2,3,4,5", "0,0,-1,4", "0,0,4,-1", "a,b,c,d", ""})
        EXPECT_FALSE(parseRect(bad)) << bad;
    // A string held in a Value converts through the same text form.
    EXPECT_EQ(fromValue<Rect>(Value(std::string("0,0,2,2"))), (Rect{0, 0, 2, 2}));
}

// A part given with zero width is not the same as no part at all: the first draws nothing, the
// second draws the whole source.
TEST(ImageParts, AnImageShowsAndMeasuresOnlyItsPart) {
    auto page = parse<Canvas>(std::string("<Canvas ") + XamlTest::header() + R"(>
        <Image x:Name="Part" SourceRect="8,8,48,16"/>
        <Image x:Name="Nothing" SourceRect="8,8,0,16"/>
        <Image x:Name="Whole"/>
      </Canvas>)");
    ASSERT_TRUE(page);
    Ptr<ImageSource> source(new TextureSource(7, 64, 32));
    for (const char* name : {"Part", "Nothing", "Whole"})
        page->FindName<Image>(name)->SetSource(source.GetPtr());
    // With no limit on either side, each image asks for its natural size: 48 by 16 for the part,
    // 64 wide for the whole source.
    page->Measure({Infinity, Infinity});
    page->Arrange({0, 0, 200, 200});
    EXPECT_EQ(page->FindName<Image>("Part")->GetDesiredSize().width, 48);
    EXPECT_EQ(page->FindName<Image>("Part")->GetDesiredSize().height, 16);
    EXPECT_EQ(page->FindName<Image>("Whole")->GetDesiredSize().width, 64);

    // The context records commands in the order of the Render calls. Since the empty part adds
    // none, index 0 is Part and index 1 is Whole.
    DrawingContext context;
    page->FindName<Image>("Part")->Render(context);
    page->FindName<Image>("Nothing")->Render(context);
    page->FindName<Image>("Whole")->Render(context);
    ASSERT_EQ(context.GetCommands().size(), 2u) << "an empty part draws nothing";
    EXPECT_EQ(context.GetCommands()[0].source, (Rect{8, 8, 48, 16}));
    EXPECT_TRUE(context.GetCommands()[1].source.IsEmpty()) << "no part is the whole image";
}

// Fill takes the 200 it is offered in width, but an infinite height can't be filled, so the
// source's own 8 is used. Uniform scales both sides by 200 / 48, which makes the height 8 * 200 /
// 48 = 200 / 6.
TEST(ImageParts, FillKeepsTheOwnSizeOfAnUnboundedSide) {
    auto strip = MakePtr<Image>();
    strip->SetSource(new TextureSource(7, 48, 8));
    // The property holds the enum as an int, hence the cast.
    strip->SetValue(Image::StretchProperty(), static_cast<int>(Stretch::Fill));
    strip->Measure({200, Infinity});
    EXPECT_EQ(strip->GetDesiredSize().width, 200);
    EXPECT_EQ(strip->GetDesiredSize().height, 8);
    strip->SetValue(Image::StretchProperty(), static_cast<int>(Stretch::Uniform));
    strip->Measure({200, Infinity});
    EXPECT_NEAR(strip->GetDesiredSize().height, 200.0 / 6, 1e-3) << "Uniform keeps the proportions";
}

TEST(RenderTransforms, ARotationNamedInXamlTurnsWhatTheElementDraws) {
    auto page = parse<Canvas>(std::string("<Canvas ") + XamlTest::header() + R"(>
        <Border x:Name="Box" Canvas.Left="10" Canvas.Top="20" Width="20" Height="10" Background="Red">
          <Border.RenderTransform>
            <RotateTransform x:Name="Turn" Angle="90" CenterX="10" CenterY="5"/>
          </Border.RenderTransform>
        </Border>
      </Canvas>)");
    ASSERT_TRUE(page);
    // The transform is found by name like an element, although it is only a property value of the
    // Border.
    auto* turn = page->FindName<RotateTransform>("Turn");
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->GetAngle(), 90);
    // Clockwise on screen: right becomes down, about the centre.
    near(turn->GetMatrix().Apply({20, 5}), {10, 15});
    near(turn->GetMatrix().Apply({10, 5}), {10, 5});

    auto view = MakePtr<View>(Ptr<FrameworkElement>(page.GetPtr()));
    view->SetSize(100, 100);
    view->Update(0);
    // The render tree is built from the layout, so Update has to come first.
    view->GetRenderer()->UpdateRenderTree();
    const auto& commands = view->GetRenderer()->GetRenderTree().GetCommands();
    ASSERT_EQ(commands.size(), 1u);
    ASSERT_TRUE(commands[0].transformed);
    // The box's right middle (view 30, 25) turns about its centre (20, 25) to (20, 35).
    near(commands[0].transform.Apply({30, 25}), {20, 35});
    // The untransformed box covers 10 to 30 by 20 to 30. Turned, it is drawn at 15 to 25 by 15 to
    // 35, so the point (12, 22) is outside the drawing and still hits.
    EXPECT_EQ(page->HitTest({12, 22}), page->FindName<Border>("Box")) << "hit testing keeps the untransformed box";
}

// A command's transform works in view coordinates, so the rotation has to be carried to where its
// local origin lies in the view. The inner offset of 5 doubles to 10, giving 100 + 10 = 110, and
// the turn about (100, 0) leads to (100, 10). Turning about the view's origin would give (0, 110).
TEST(RenderTransforms, NestedTransformsAndScalesCompose) {
    DrawingContext context;
    context.PushOffset({100, 0});
    context.PushScale(2);
    RotateTransform quarter;
    quarter.SetAngle(90);
    context.PushTransform(quarter.GetMatrix());
    context.PushOffset({5, 0});
    context.FillRectangle({0, 0, 1, 1}, {1, 1, 1, 1});
    const auto& command = context.GetCommands().back();
    ASSERT_TRUE(command.transformed);
    // Local (5, 0) is view (110, 0); turned a quarter about the local origin (view 100, 0).
    near(command.transform.Apply({110, 0}), {100, 10});
    // Pops mirror the pushes. The outer offset and scale are still in force for the next
    // rectangle, which shows that they alone don't mark a command as transformed.
    context.PopOffset();
    context.PopTransform();
    context.FillRectangle({0, 0, 1, 1}, {1, 1, 1, 1});
    EXPECT_FALSE(context.GetCommands().back().transformed);
}

// Being loaded means being in a tree that a view holds, so adding to or removing from the bare
// root raises nothing. Parents hear Unloaded before their children.
TEST(Unloaded, ElementsHearItOnceWhenTheyLeaveALoadedTree) {
    auto root = MakePtr<Grid>();
    auto child = MakePtr<Border>();
    auto grandchild = MakePtr<Grid>();
    child->SetChild(grandchild);
    root->AddChild(child);
    std::vector<std::string> heard;
    child->AddHandler(UIElement::UnloadedEvent, [&](BaseObject*, const RoutedEventArgs&) { heard.push_back("child"); });
    grandchild->AddHandler(UIElement::UnloadedEvent,
                           [&](BaseObject*, const RoutedEventArgs&) { heard.push_back("grandchild"); });
    child->AddHandler(UIElement::LoadedEvent, [&](BaseObject*, const RoutedEventArgs&) { heard.push_back("loaded"); });

    root->RemoveChild(child.GetPtr());
    EXPECT_TRUE(heard.empty()) << "nothing was loaded yet";
    root->AddChild(child);
    // Creating the view loads the page at once, with no Update.
    auto view = MakePtr<View>(Ptr<FrameworkElement>(root.GetPtr()));
    root->RemoveChild(child.GetPtr());
    // The child is already out, so removing it again must add no second event to the list.
    root->RemoveChild(child.GetPtr());
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "child", "grandchild"}));
    root->AddChild(child);
    EXPECT_EQ(heard.back(), "loaded") << "back in the tree, it loads again";
    heard.clear();
    // Dropping the view unloads the page, while the elements live on through the local pointers
    // and their handlers can still record it.
    view.Reset();
    EXPECT_EQ(heard, (std::vector<std::string>{"child", "grandchild"})) << "a view that goes unloads its page";
}

TEST(XamlResources, BitmapsAndTheVisibilityConverterAreWrittenInXaml) {
    auto page = parse<Grid>(std::string("<Grid ") + XamlTest::header() + R"(>
        <Grid.Resources>
          <BitmapImage x:Key="Flag" UriSource="images/flag.png"/>
          <BooleanToVisibilityConverter x:Key="Shown"/>
        </Grid.Resources>
        <CheckBox x:Name="Check" IsChecked="False"/>
        <Border x:Name="Panel" Visibility="{Binding IsChecked, ElementName=Check, Converter={StaticResource Shown}}"/>
      </Grid>)");
    ASSERT_TRUE(page);
    // Resources are looked up by x:Key and come back as a base type, hence the cast.
    auto* flag = dynamic_cast<BitmapImage*>(page->GetResources()->Get("Flag"));
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->GetUriSource(), "images/flag.png");
    auto* panel = page->FindName<Border>("Panel");
    // No view exists here: the binding has its value once the page is parsed, and it follows the
    // check box as soon as that changes.
    EXPECT_EQ(panel->GetVisibility(), Visibility::Collapsed);
    page->FindName<CheckBox>("Check")->SetIsChecked(true);
    EXPECT_EQ(panel->GetVisibility(), Visibility::Visible);
}

// The source stores the size but not the texture. It calls the function each time, so a swapped
// texture shows up without the source being told.
TEST(DynamicTextures, TheTextureIsAskedForAtEachDraw) {
    Texture* current = nullptr;
    auto first = GLFactory::WrapTexture(11, 64, 32, 1, true, false);
    auto second = GLFactory::WrapTexture(12, 64, 32, 1, true, false);
    // The lambda reads the local pointer by reference, and the two Ptr variables keep the textures
    // alive. While it returns null, the size still comes from the constructor and GetTexture is
    // simply empty.
    DynamicTextureSource source(64, 32, [&] { return current; });
    EXPECT_EQ(source.GetPixelWidth(), 64);
    EXPECT_TRUE(source.IsExternal());
    EXPECT_FALSE(source.GetTexture());
    current = first.GetPtr();
    EXPECT_EQ(source.GetTexture()->GetName(), 11u);
    current = second.GetPtr();
    EXPECT_EQ(source.GetTexture()->GetName(), 12u);
    EXPECT_TRUE(source.GetTexture()->IsInverted());
}

} // namespace
