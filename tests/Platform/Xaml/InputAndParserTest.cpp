/*
 * Checks which input a view takes for its page and which it leaves to the caller, and then what
 * the XAML reader accepts, builds and refuses. The return values of the view's input calls are the
 * main evidence in the first part: true means the page used the input. The parser tests look at
 * the objects built, or at the file, line and message of the error. Component factories, the XAML
 * provider and the log handler are set globally, so the tests that set them also take them back.
 */
#include "Platform/Xaml/Components.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/TextBlock.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

using namespace Xaml;

namespace {

// The binding source for the button's command. It owns the command and lends a plain pointer to it
// through the registered property "Play".
class Commands : public NotifyPropertyChangedBase {
public:
    DelegateCommand* getPlay() const { return play.GetPtr(); }
    Ptr<DelegateCommand> play = MakePtr<DelegateCommand>();
};

Ptr<View> load(const std::string& body, BaseObject* context = nullptr) {
    auto root = DynamicPtrCast<FrameworkElement>(
        XamlReader::Parse(std::string("<Page ") + XamlTest::header() + ">" + body + "</Page>", "input.xaml"));
    if (context)
        root->SetDataContext(context);
    auto view = GUI::CreateView(root.GetPtr());
    view->SetSize(400, 300);
    view->Update(0);
    return view;
}

TEST(XamlInput, AClickOnAButtonRunsItsCommandAndIsTakenABesideClickFallsThrough) {
    Reflection::RegisterType<Commands>("Tests.Commands", [](TypeClassBuilder<Commands>& type) {
        type.AddProperty<DelegateCommand*>("Play", &Commands::getPlay);
    });
    auto commands = MakePtr<Commands>();
    Value received;
    commands->play->SetExecuteFunc([&](const Value& parameter) { received = parameter; });
    // With a margin of 20 the button covers x 20 to 120 and y 20 to 60, so (50, 30) is on it and
    // (300, 200) is on the bare grid.
    auto view = load(R"(<Grid Background="Transparent">
        <Button x:Name="play" Command="{Binding Play}" CommandParameter="7" Width="100" Height="40"
                HorizontalAlignment="Left" VerticalAlignment="Top" Margin="20"/>
      </Grid>)",
                     commands.GetPtr());
    int clicks = 0;
    view->GetContent()->FindName<Button>("play")->AddHandler(ButtonBase::ClickEvent,
                                                            [&](BaseObject*, const RoutedEventArgs&) { ++clicks; });

    EXPECT_TRUE(view->MouseButtonDown(50, 30, MouseButton::Left));
    EXPECT_TRUE(view->MouseButtonUp(50, 30, MouseButton::Left));
    EXPECT_EQ(clicks, 1);
    // The parameter written in the markup arrives as the text "7".
    EXPECT_EQ(asString(received), "7");

    // The grid's Transparent background does not count as painted here, so presses, moves and
    // wheel turns over it are left to the caller.
    EXPECT_FALSE(view->MouseButtonDown(300, 200, MouseButton::Left));
    EXPECT_FALSE(view->MouseButtonUp(300, 200, MouseButton::Left));
    EXPECT_FALSE(view->MouseMove(300, 200));
    EXPECT_FALSE(view->MouseWheel(300, 200, 40));
    EXPECT_EQ(clicks, 1);

    // Pressed on the button, released beside it: no click.
    EXPECT_TRUE(view->MouseButtonDown(50, 30, MouseButton::Left));
    // The release is far from the button but still taken, because the press began there; only the
    // click is withheld.
    EXPECT_TRUE(view->MouseButtonUp(300, 200, MouseButton::Left));
    EXPECT_EQ(clicks, 1);

    // A command that may not run is not run.
    commands->play->SetCanExecuteFunc([](const Value&) { return false; });
    // Cleared, or the 7 left by the first click would look like a second run of the command.
    received = Value();
    view->MouseButtonDown(50, 30, MouseButton::Left);
    view->MouseButtonUp(50, 30, MouseButton::Left);
    EXPECT_TRUE(isUnset(received));
}

TEST(XamlInput, PaintedAndHiddenAreasDecideWhatIsTaken) {
    auto view = load(R"(<Grid>
        <Border x:Name="panel" Background="#80000000" Width="100" Height="100" HorizontalAlignment="Left" VerticalAlignment="Top"/>
        <Border x:Name="hidden" Background="Red" Width="100" Height="100" HorizontalAlignment="Right" VerticalAlignment="Top"
                Visibility="Hidden"/>
      </Grid>)");
    // A half-transparent fill is enough for an area to take input, and the right button counts as
    // well as the left.
    EXPECT_TRUE(view->MouseButtonDown(50, 50, MouseButton::Right));
    EXPECT_TRUE(view->MouseMove(50, 50));
    // The second border is aligned right in a view 400 wide, so it covers x 300 to 400; while
    // hidden it lets the press through.
    EXPECT_FALSE(view->MouseButtonDown(350, 50, MouseButton::Left));
    view->GetContent()->FindName<Border>("hidden")->SetVisibility(Visibility::Visible);
    // No update runs in between: becoming visible counts for the very next press.
    EXPECT_TRUE(view->MouseButtonDown(350, 50, MouseButton::Left));
    // With a scale of 2, pixel (150, 150) is layout point (75, 75): on the panel.
    view->SetScale(2);
    view->Update(0);
    EXPECT_TRUE(view->MouseMove(150, 150));
    // Pixel (250, 250) is layout point (125, 125), below both borders, which end at 100.
    EXPECT_FALSE(view->MouseMove(250, 250));
}

TEST(XamlInput, KeysAndCharactersAreTakenOnlyWhenAHandlerSaysSo) {
    auto view = load("<Grid/>");
    EXPECT_FALSE(view->KeyDown(Key_Escape));
    EXPECT_FALSE(view->Char('a'));
    std::vector<int> keys;
    view->GetContent()->AddHandler(UIElement::KeyDownEvent, [&](BaseObject*, const RoutedEventArgs& args) {
        keys.push_back(static_cast<const KeyEventArgs&>(args).key);
        args.handled = true;
    });
    EXPECT_TRUE(view->KeyDown(Key_Escape));
    // The handler listens for KeyDown only, so the release of the same key is not taken.
    EXPECT_FALSE(view->KeyUp(Key_Escape));
    // Compares the number itself, so renumbering the key constants fails here even though the
    // names still match.
    EXPECT_EQ(keys, std::vector<int>{13});
}

TEST(XamlParser, AStringResourceIsTheTextOfWhatNamesIt) {
    auto view = load(R"(<StackPanel xmlns:sys="clr-namespace:System;assembly=mscorlib">
        <StackPanel.Resources>
          <sys:String x:Key="greeting">hello</sys:String>
          <sys:Double x:Key="size">24</sys:Double>
        </StackPanel.Resources>
        <TextBlock x:Name="text" Text="{StaticResource greeting}" FontSize="{StaticResource size}"/>
        <Button x:Name="button" Content="{StaticResource greeting}"/>
      </StackPanel>)");
    auto* text = view->GetContent()->FindName<TextBlock>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "hello");
    // The resource is a Double and the property a float, so the reader has to convert between
    // them.
    EXPECT_FLOAT_EQ(text->Get<float>(TextElement::FontSizeProperty()), 24.0f);
    auto* button = view->GetContent()->FindName<Button>("button");
    ASSERT_NE(button, nullptr);
    // Content can hold objects other than text, so this checks that the string resource still
    // reads as its text.
    EXPECT_EQ(asString(button->GetContent()), "hello");
}

TEST(XamlParser, NamesResourcesAndRegisteredComponents) {
    // The name is the CLR namespace behind the prefix, a dot and the tag: with t standing for
    // Tests, t:Label asks for "Tests.Label". It must be registered before the page is parsed.
    RegisterComponent("Tests.Label", [] { return new TextBlock(); });
    auto view = load(R"(<Grid xmlns:t="clr-namespace:Tests" xmlns:sys="clr-namespace:System;assembly=mscorlib"
                              xmlns:d="http://schemas.microsoft.com/expression/blend/2008"
                              xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"
                              mc:Ignorable="d" d:DesignWidth="300">
        <Grid.Resources>
          <SolidColorBrush x:Key="accent" Color="#00ff00"/>
          <sys:String x:Key="greeting">hello</sys:String>
        </Grid.Resources>
        <t:Label x:Name="custom" Text="made by a factory" Foreground="{StaticResource accent}"/>
      </Grid>)");
    auto* custom = view->GetContent()->FindName<TextBlock>("custom");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetText(), "made by a factory");
    // The brush is kept by the grid, not by the label; the lookup climbs from the element to its
    // parents.
    auto* accent = dynamic_cast<SolidColorBrush*>(custom->FindResource("accent"));
    ASSERT_NE(accent, nullptr);
    EXPECT_FLOAT_EQ(accent->GetColor().g, 1.0f);
    EXPECT_EQ(asString(unbox(Value(Ptr<BaseObject>(custom->FindResource("greeting"))))), "hello");
    // A lookup from code gives null for an unknown key, while a StaticResource in markup that
    // names one is an error.
    EXPECT_EQ(custom->FindResource("missing"), nullptr);

    UnregisterComponent("Tests.Label");
    // Once the factory is gone, the same tag is an unknown type again.
    EXPECT_THROW(load(R"(<t:Label xmlns:t="clr-namespace:Tests"/>)"), XamlError);
}

TEST(XamlParser, AnXClassRootIsBuiltByItsRegisteredFactory) {
    // Stands in for a page with code behind: the reader hands it each event attribute with the
    // handler's name, and returning true says the handler was connected.
    struct MyPage : Page {
        bool ConnectEvent(BaseObject*, const std::string& event, const std::string& handler) override {
            connected.push_back(event + ":" + handler);
            return true;
        }
        std::vector<std::string> connected;
    };
    RegisterComponent("Tests.MyPage", [] { return new MyPage(); });
    auto root = XamlReader::Parse(std::string("<Page x:Class=\"Tests.MyPage\" ") + XamlTest::header() +
                                      "><Button Click=\"OnPlay\"/></Page>",
                                  "page.xaml");
    // Taken back before the assertions, so that a failing one cannot leave the factory registered
    // for later tests.
    UnregisterComponent("Tests.MyPage");
    auto* page = dynamic_cast<MyPage*>(root.GetPtr());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->connected, std::vector<std::string>{"Click:OnPlay"});
}

// line counts from 1, and message need only occur somewhere in the error text.
struct Malformed {
    const char* text;
    size_t line;
    const char* message;
};

class XamlParserErrors : public ::testing::TestWithParam<Malformed> {};

TEST_P(XamlParserErrors, NameTheFileAndLine) {
    const Malformed& c = GetParam();
    try {
        XamlReader::Parse(c.text, "pages/broken.xaml");
        // Reached only if the parse throws nothing; without it a page wrongly accepted would pass.
        FAIL() << "no error for " << c.text;
    } catch (const XamlError& error) {
        EXPECT_EQ(error.GetFile(), "pages/broken.xaml");
        EXPECT_EQ(error.GetLine(), c.line) << error.what();
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        // rfind from position 0 can match only at the very start, so this checks that the text
        // begins with the file name and a colon.
        EXPECT_EQ(std::string(error.what()).rfind("pages/broken.xaml:", 0), 0u);
    }
}

// Contains no line break, so the expected line numbers follow from the \n written in the cases
// alone.
#define NS " xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\""

INSTANTIATE_TEST_SUITE_P(
    Cases, XamlParserErrors,
    ::testing::Values(Malformed{"<Page" NS ">\n<Grid>\n</Page>", 3, "not well-formed"},
                      Malformed{"", 1, "not well-formed"},
                      Malformed{"<Page" NS ">\n<Grid Width=\"wide\"/></Page>", 2, "'wide' is not a valid value for Width"},
                      Malformed{"<Page" NS ">\n\n<Gird/></Page>", 3, "unknown type 'Gird'"},
                      Malformed{"<Page" NS "><Grid Colour=\"1\"/></Page>", 1, "unknown property 'Colour'"},
                      Malformed{"<Page" NS "><q:Grid/></Page>", 1, "unknown namespace prefix"},
                      Malformed{"<Page" NS "><Grid Tag=\"{StaticResource nothing}\"/></Page>", 1, "resource 'nothing' not found"},
                      Malformed{"<Page" NS "><Grid Tag=\"{Binding A, Mode=Sideways}\"/></Page>", 1, "unknown binding mode"},
                      Malformed{"<Page" NS "><Grid Tag=\"{Binding A\"/></Page>", 1, "unclosed markup extension"},
                      Malformed{"<Page" NS "><Grid Tag=\"{Frobnicate}\"/></Page>", 1, "unknown markup extension"},
                      Malformed{"<Page" NS "><Grid><Grid x:Name=\"a\"/><Grid x:Name=\"a\"/></Grid></Page>", 1, "used twice"},
                      Malformed{"<Page" NS "><Grid.Resources><Grid/></Grid.Resources></Page>", 1, "has no x:Key"},
                      Malformed{"<Page" NS "><Border><Grid/><Grid/></Border></Page>", 1, "a Border holds one element"},
                      Malformed{"<Page" NS ">\n<ItemsControl><ItemsControl.ItemTemplate><DataTemplate>\n<Nope/>"
                                "</DataTemplate></ItemsControl.ItemTemplate></ItemsControl></Page>",
                                3, "unknown type 'Nope'"}));

TEST(XamlParser, DeepNestingIsRefusedNotRecursedInto) {
    // The tags are balanced and the type is known, so depth is the only thing wrong with this
    // page.
    std::string text = "<Page" NS ">";
    for (int i = 0; i < 5000; ++i)
        text += "<Border>";
    for (int i = 0; i < 5000; ++i)
        text += "</Border>";
    text += "</Page>";
    EXPECT_THROW(XamlReader::Parse(text, "deep.xaml"), XamlError);
}

TEST(XamlParser, LoadXamlReportsFailuresThroughTheLogAndReturnsNothing) {
    auto provider = MakePtr<XamlTest::MemoryXamlProvider>();
    provider->files["ok.xaml"] = std::string("<Grid") + NS + "/>";
    provider->files["bad.xaml"] = "<Grid";
    // LoadXaml finds its files through this provider, so it is set before the first load.
    GUI::SetXamlProvider(provider);
    std::vector<std::string> errors;
    GUI::SetLogHandler([&](const char*, uint32_t, uint32_t level, const char*, const char* message) {
        if (level == GUI::Error)
            errors.push_back(message);
    });
    EXPECT_TRUE(GUI::LoadXaml<Grid>("ok.xaml"));
    EXPECT_FALSE(GUI::LoadXaml(Uri("bad.xaml")));
    EXPECT_FALSE(GUI::LoadXaml(Uri("missing.xaml")));
    // One error each for the malformed and the missing file, in the order of the loads; the good
    // file reports none.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("bad.xaml:1:"), std::string::npos);
    // The handler refers to the local errors list, so it is removed before that list goes away.
    GUI::SetLogHandler(nullptr);
    GUI::SetXamlProvider(nullptr);
}

} // namespace
