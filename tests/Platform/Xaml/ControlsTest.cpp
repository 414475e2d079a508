/*
 * Drives list boxes, combo boxes, text boxes, sliders, progress bars and radio buttons through a
 * view, with presses, keys and characters, and checks the state that results. A page body is
 * parsed and laid out once, so the pixel positions used here follow from the sizes in the markup.
 * Tests with bindings use a small reflected model and check both directions: input must reach its
 * fields, and its setters must reach the control. The model's type is registered before a page
 * that binds to it is loaded, and opening a drop-down needs another update before its items'
 * bounds are read.
 */
#include "Platform/Xaml/Binding.h"
#include "Platform/Xaml/Collection.h"
#include "Platform/Xaml/RangeBase.h"
#include "Platform/Xaml/Render/ViewRenderer.h"
#include "Platform/Xaml/Selector.h"
#include "Platform/Xaml/TextBox.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Xaml;

namespace {

Ptr<View> load(const std::string& body, BaseObject* context = nullptr) {
    auto root = DynamicPtrCast<FrameworkElement>(
        XamlReader::Parse(std::string("<Page ") + XamlTest::header() + ">" + body + "</Page>", "controls.xaml"));
    // The context goes in before the view is made and updated, so the first layout already sees
    // the bound values, such as the items of a list.
    if (context)
        root->SetDataContext(context);
    auto view = GUI::CreateView(root.GetPtr());
    view->SetSize(400, 300);
    // Clicks are aimed at laid-out positions, so a first update has to run before a test sends
    // input.
    view->Update(0);
    return view;
}

// The source that bound controls read and write. A setter stores first and then raises the change
// under the name the property is registered with; if the two strings differ, a bound control is
// not told. Tests read the public fields to see what a binding wrote, and call a setter to push a
// value the other way.
class Form : public NotifyPropertyChangedBase {
public:
    std::string name = "ab";
    double volume = 5;
    int choice = -1;
    const std::string& getName() const { return name; }
    void setName(const std::string& v) { name = v; OnPropertyChanged("Name"); }
    double getVolume() const { return volume; }
    void setVolume(double v) { volume = v; OnPropertyChanged("Volume"); }
    int getChoice() const { return choice; }
    void setChoice(int v) { choice = v; OnPropertyChanged("Choice"); }
    // Lends the pointer that the field below keeps alive. There is no setter: tests add to and
    // remove from this one collection, and the list follows its change notices.
    ObservableCollection<BaseObject>* getSizes() const { return sizes.GetPtr(); }
    Ptr<ObservableCollection<BaseObject>> sizes = MakePtr<ObservableCollection<BaseObject>>();
};

// Gives the markup the names it binds to. Several tests call this in one process, so registering
// the same type again has to be harmless.
void registerForm() {
    Reflection::RegisterType<Form>("Tests.Form", [](TypeClassBuilder<Form>& type) {
        type.AddProperty("Name", &Form::getName, &Form::setName);
        type.AddProperty("Volume", &Form::getVolume, &Form::setVolume);
        type.AddProperty("Choice", &Form::getChoice, &Form::setChoice);
        type.AddProperty<ObservableCollection<BaseObject>*>("Sizes", &Form::getSizes);
    });
}

// Collections hold BaseObject, so a string has to be boxed to be an item; reading one back takes
// unbox and then asString.
Ptr<BaseObject> text(const std::string& value) { return Ptr<BaseObject>(new BoxedValue(Value(value))); }

TEST(XamlControls, AListBoxSelectsByClickAndKeysAndFollowsItsItems) {
    registerForm();
    auto form = MakePtr<Form>();
    for (const char* size : {"128", "256", "512"})
        form->sizes->Add(text(size));
    // The style fixes the containers at 20 high, so rows have a known size whatever the font.
    // SelectedIndex is bound to Choice, which starts at -1: nothing is selected at first.
    auto view = load(R"(<Page.Resources><Style TargetType="ListBoxItem"><Setter Property="Height" Value="20"/></Style></Page.Resources>
      <ListBox x:Name="list" ItemsSource="{Binding Sizes}" SelectedIndex="{Binding Choice}"
                           Width="100" HorizontalAlignment="Left" VerticalAlignment="Top"/>)",
                     form.GetPtr());
    auto* list = view->GetContent()->FindName<ListBox>("list");
    std::vector<std::string> added;
    list->AddHandler(Selector::SelectionChangedEvent, [&](BaseObject*, const RoutedEventArgs& args) {
        const auto& change = static_cast<const SelectionChangedEventArgs&>(args);
        // Only the first added item is noted. A change that selects nothing has an empty list,
        // noted as "-", so the removal at the end can be told from a selection.
        added.push_back(change.addedItems.empty() ? "-" : asString(unbox(Value(change.addedItems[0]))));
    });
    ASSERT_EQ(list->GetContainerCount(), 3);
    const Rect second = list->ContainerFromIndex(1)->GetViewBounds();

    // The press lands halfway down the second row. It must select the row, write index 1 through
    // the binding and give the list the focus, without which the Down key below would not reach
    // it.
    EXPECT_TRUE(view->MouseButtonDown(10, static_cast<int>(second.y + second.height / 2), MouseButton::Left));
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(form->choice, 1);
    EXPECT_TRUE(dynamic_cast<ListBoxItem*>(list->ContainerFromIndex(1))->GetIsSelected());
    EXPECT_TRUE(list->GetIsFocused());
    EXPECT_TRUE(view->KeyDown(Key_Down));
    EXPECT_EQ(form->choice, 2);
    // The other direction: the setter's notice moves the selection to the first item, "128".
    form->setChoice(0);
    EXPECT_EQ(asString(unbox(Value(Ptr<BaseObject>(list->GetSelectedItem())))), "128");

    // Items coming and going keep the same item selected, or none when it goes.
    form->sizes->Insert(0, text("64"));
    // The items are now 64, 128, 256, 512. "128" stays selected, so its index goes from 0 to 1,
    // and no selection change is raised for that.
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    form->sizes->RemoveAt(1);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    // In order: the click, the Down key, setChoice(0) and the removal of the selected item. The
    // insertion leaves no entry.
    EXPECT_EQ(added, (std::vector<std::string>{"256", "512", "128", "-"}));
}

TEST(XamlControls, AComboBoxOpensChoosesAndCloses) {
    auto view = load(R"(<Page.Resources><Style TargetType="ComboBoxItem"><Setter Property="Height" Value="20"/></Style></Page.Resources>
      <ComboBox x:Name="combo" SelectedIndex="1" Width="120" Height="24"
                            HorizontalAlignment="Left" VerticalAlignment="Top">
        <ComboBoxItem Content="English"/><ComboBoxItem Content="Deutsch"/><ComboBoxItem Content="Français"/>
      </ComboBox>)");
    auto* combo = view->GetContent()->FindName<ComboBox>("combo");
    EXPECT_EQ(combo->GetSelectedIndex(), 1);
    // With the list open, y 40 would be on the first item, at 24 to 44 under the 24 high box.
    EXPECT_FALSE(view->MouseButtonDown(60, 40, MouseButton::Left)) << "the closed list takes no clicks";
    EXPECT_TRUE(view->MouseButtonDown(60, 12, MouseButton::Left));
    EXPECT_TRUE(combo->GetIsDropDownOpen());
    // Opening alone does not place the items; this update lays the list out so that the bounds
    // read next are those of the open list.
    view->Update(1);
    const Rect third = combo->ContainerFromIndex(2)->GetViewBounds();
    // The list hangs below the box. With rows of 20 the third starts at 24 + 2 * 20 = 64, so the
    // press goes to about y 74.
    EXPECT_GE(third.y, 24);
    EXPECT_TRUE(view->MouseButtonDown(60, static_cast<int>(third.y + third.height / 2), MouseButton::Left));
    EXPECT_EQ(combo->GetSelectedIndex(), 2);
    EXPECT_FALSE(combo->GetIsDropDownOpen());
}

// An open list lies over the controls after its box, even inside a clipping
// viewer: it is drawn after them and takes the clicks over them; a press
// outside closes it and reaches nothing below.
TEST(XamlControls, AnOpenListIsDrawnAboveTheControlsAfterItAndTakesTheirClicks) {
    // The grid is exactly as high as box and button together, 24 + 50 = 74, and clips there. Four
    // items of 20 reach down to 104, so the last one can be seen and clicked only if the list
    // escapes the clip.
    auto view = load(R"(<Page.Resources><Style TargetType="ComboBoxItem"><Setter Property="Height" Value="20"/></Style></Page.Resources>
      <Grid Width="200" Height="74" HorizontalAlignment="Left" VerticalAlignment="Top" ClipToBounds="True">
        <StackPanel>
          <ComboBox x:Name="combo" SelectedIndex="0" Height="24" Width="120" HorizontalAlignment="Left">
            <ComboBoxItem Content="Tiny"/><ComboBoxItem Content="Small"/><ComboBoxItem Content="Medium"/>
            <ComboBoxItem Content="Large"/>
          </ComboBox>
          <Button x:Name="below" Height="50" Background="#FF00FF00"/>
        </StackPanel>
      </Grid>)");
    auto* combo = view->GetContent()->FindName<ComboBox>("combo");
    auto* below = view->GetContent()->FindName<Button>("below");
    int belowClicks = 0;
    below->AddHandler(ButtonBase::ClickEvent, [&](BaseObject*, const RoutedEventArgs&) { ++belowClicks; });
    // Press and release both matter: a button raises Click only when the release follows on it.
    // The update then lays out a list that the click opened, ready for the next step.
    const auto click = [&](int x, int y) {
        const bool taken = view->MouseButtonDown(x, y, MouseButton::Left);
        view->MouseButtonUp(x, y, MouseButton::Left);
        view->Update(1);
        return taken;
    };

    // openBefore is checked ahead of the click, the other expectations after it. belowClicks is
    // the running total, so it stays at 1 once the first step has clicked the button.
    struct Step {
        const char* name;
        int x, y;
        bool openBefore;
        int selected;
        bool openAfter;
        int belowClicks;
    };
    // The list hangs from y 24: "Small" at 44..64 over the button, "Large"
    // at 84..104 past the grid's clip.
    const Step steps[] = {
        {"the closed box leaves the button its clicks", 60, 40, false, 0, false, 1},
        {"the box opens", 60, 12, false, 0, true, 1},
        {"an item over the button", 60, 54, true, 1, false, 1},
        {"opens again", 60, 12, false, 1, true, 1},
        {"an item past the clip", 60, 94, true, 3, false, 1},
        {"opens once more", 60, 12, false, 3, true, 1},
        {"a press beside the list closes it only", 180, 60, true, 3, false, 1},
    };
    // The steps share one view and one combo box, so their order counts: each starts from the
    // selection and open state the one before it left.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // This stops the test, since a click from the wrong starting state would make the
        // remaining steps meaningless.
        ASSERT_EQ(combo->GetIsDropDownOpen(), step.openBefore);
        click(step.x, step.y);
        EXPECT_EQ(combo->GetSelectedIndex(), step.selected);
        EXPECT_EQ(combo->GetIsDropDownOpen(), step.openAfter);
        EXPECT_EQ(belowClicks, step.belowClicks);
    }

    // Drawn last, and not cut by the grid's clip.
    click(60, 12);
    ASSERT_TRUE(combo->GetIsDropDownOpen());
    // The command list is only current after this call; it has to come after the click that opened
    // the list and before the commands are read.
    view->GetRenderer()->UpdateRenderTree();
    const auto& commands = view->GetRenderer()->GetRenderTree().GetCommands();
    // The button's green, and the list's background: 4 items of 20 from y 24.
    int buttonFill = -1, listFill = -1;
    // Commands stand in drawing order, so a higher index means drawn later, and above.
    for (int i = 0; i < int(commands.size()); ++i) {
        const DrawCommand& c = commands[size_t(i)];
        if (c.kind != DrawCommand::Kind::Rectangle)
            continue;
        // Colour channels run from 0 to 1, so #FF00FF00 has g at 1 and r at 0.
        if (c.color.g == 1 && c.color.r == 0)
            buttonFill = i;
        if (c.rect.y == 24 && c.rect.height == 80) {
            listFill = i;
            // The list ends at 24 + 80 = 104. A clip is allowed if it reaches that far; the grid's
            // own, ending at 74, would fail here.
            EXPECT_FALSE(c.clipped && c.clip.y + c.clip.height < 104) << "the list is cut by the clip";
        }
    }
    // Both must have been found: with buttonFill still at -1 the comparison below would pass
    // without proving an order.
    ASSERT_GE(buttonFill, 0);
    ASSERT_GE(listFill, 0);
    EXPECT_GT(listFill, buttonFill);
}

// Ctrl+A (the Ctrl key as the view is given it, then A) selects the whole
// text; what comes next acts on the selection or drops it.
TEST(XamlControls, CtrlASelectsTheTextAndTheNextKeyActsOnIt) {
    registerForm();
    // "then" runs with the whole text selected and Ctrl already released; text and caret are what
    // must be left after it.
    struct Case {
        const char* name;
        std::function<void(View&)> then;
        const char* text;
        int caret;
    };
    // Key_A + 23 is the X key. Ctrl+A leaves the caret at the end, which the case with Key_Left
    // shows: from 4 it goes to 3, and "x" typed there gives "abcxd" with the caret at 4.
    const Case cases[] = {
        {"typing replaces it", [](View& v) { v.Char('x'); }, "x", 1},
        // The window sends a letter's key before the character it types.
        {"a letter's key and character replace it", [](View& v) { v.KeyDown(Key(Key_A + 23)); v.Char('x'); }, "x", 1},
        {"Shift, then a capital, replaces it",
         [](View& v) { v.KeyDown(Key_LeftShift); v.KeyDown(Key(Key_A + 23)); v.Char('X'); }, "X", 1},
        {"backspace removes it", [](View& v) { v.KeyDown(Key_Back); }, "", 0},
        {"delete removes it", [](View& v) { v.KeyDown(Key_Delete); }, "", 0},
        {"a caret key drops it", [](View& v) { v.KeyDown(Key_Left); v.Char('x'); }, "abcxd", 4},
        {"a click drops it", [](View& v) { v.MouseButtonDown(20, 10, MouseButton::Left); v.Char('x'); }, "abcdx", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = MakePtr<Form>();
        // Set through the field, without a notice, because nothing is bound yet; the box reads it
        // when the page is loaded.
        form->name = "abcd";
        auto view = load(R"(<TextBox x:Name="box" Text="{Binding Name}" Width="200" Height="30"
                              HorizontalAlignment="Left" VerticalAlignment="Top"/>)",
                         form.GetPtr());
        auto* box = view->GetContent()->FindName<TextBox>("box");
        // The press gives the box the focus, and Home then moves the caret to 0, so the selection
        // found later cannot come from where the click put the caret.
        view->MouseButtonDown(20, 10, MouseButton::Left);
        view->KeyDown(Key_Home);
        // A alone is no selection; with Ctrl held it is.
        EXPECT_FALSE(view->KeyDown(Key_A));
        EXPECT_EQ(box->GetSelectionLength(), 0);
        view->KeyDown(Key_LeftCtrl);
        EXPECT_TRUE(view->KeyDown(Key_A));
        view->KeyUp(Key_A);
        // Ctrl must be up before the case runs, or its letter keys would count as Ctrl
        // combinations.
        view->KeyUp(Key_LeftCtrl);
        EXPECT_EQ(box->GetSelectionStart(), 0);
        EXPECT_EQ(box->GetSelectionLength(), 4);
        c.then(*view);
        EXPECT_EQ(form->name, c.text);
        EXPECT_EQ(box->GetCaretIndex(), c.caret);
        EXPECT_EQ(box->GetSelectionLength(), 0);
    }
}

TEST(XamlControls, ATextBoxEditsAtTheCaretAndWritesItsBinding) {
    registerForm();
    auto form = MakePtr<Form>();
    auto view = load(R"(<TextBox x:Name="box" Text="{Binding Name}" MaxLength="5" Width="200" Height="30"
                          HorizontalAlignment="Left" VerticalAlignment="Top"/>)",
                     form.GetPtr());
    auto* box = view->GetContent()->FindName<TextBox>("box");
    int changes = 0;
    // Added after loading, so the first "ab" from the binding is not in the count.
    box->AddHandler(TextBox::TextChangedEvent, [&](BaseObject*, const RoutedEventArgs&) { ++changes; });
    // Clicking focuses the box and puts the caret at the end.
    view->MouseButtonDown(20, 10, MouseButton::Left);
    ASSERT_TRUE(box->GetIsFocused());
    EXPECT_TRUE(view->Char('c'));
    EXPECT_EQ(form->name, "abc");
    view->KeyDown(Key_Home);
    // Home and Right put the caret at 1, between a and b. The accented letter goes in there; Back
    // then removes it, and Delete removes the b after the caret, leaving "ac" with the caret still
    // at 1.
    view->KeyDown(Key_Right);
    view->Char(U'é');
    EXPECT_EQ(form->name, "aébc");
    view->KeyDown(Key_Back);
    view->KeyDown(Key_Delete);
    EXPECT_EQ(form->name, "ac");
    for (char c : std::string("wxyz"))
        view->Char(static_cast<uint32_t>(c));
    // Three letters fill "ac" up to five characters, so w, x and y go in at the caret and z is
    // refused.
    EXPECT_EQ(form->name, "awxyc") << "MaxLength keeps five characters";
    EXPECT_FALSE(view->Char('\r')) << "control characters are left to keys";
    form->setName("new");
    EXPECT_EQ(box->GetText(), "new");
    // The caret stood at 4 in "awxyc"; the shorter text must pull it back to within its 3
    // characters.
    EXPECT_LE(box->GetCaretIndex(), 3);
    // One each for c, the accented letter, Back, Delete, w, x, y and the text from the model. The
    // refused z and the carriage return do not count.
    EXPECT_EQ(changes, 8);
}

TEST(XamlControls, SlidersAndProgressBarsKeepTheirValuesInRange) {
    registerForm();
    auto form = MakePtr<Form>();
    auto view = load(R"(<StackPanel Width="210" HorizontalAlignment="Left" VerticalAlignment="Top">
        <Slider x:Name="slider" Minimum="0" Maximum="10" Value="{Binding Volume}" Height="20"/>
        <ProgressBar x:Name="progress" Height="10"/>
      </StackPanel>)",
                     form.GetPtr());
    auto* slider = view->GetContent()->FindName<Slider>("slider");
    auto* progress = view->GetContent()->FindName<ProgressBar>("progress");
    EXPECT_DOUBLE_EQ(slider->GetValue(), 5);
    // The track runs from half a thumb in to half a thumb from the end.
    view->MouseButtonDown(5 + 50, 10, MouseButton::Left);
    // With a thumb 10 wide the track spans 210 - 10 = 200 pixels. The press is 50 along it, a
    // quarter, and a quarter of 0 to 10 is 2.5.
    EXPECT_NEAR(form->volume, 2.5, 1e-6);
    // x 400 is far outside the slider, which must go on following the held mouse and stop at its
    // maximum.
    view->MouseMove(400, 10);
    EXPECT_DOUBLE_EQ(form->volume, 10);
    view->MouseButtonUp(400, 10, MouseButton::Left);
    // The press has also given the slider the focus, so the key reaches it and takes one step of 1
    // down from 10.
    view->KeyDown(Key_Left);
    EXPECT_DOUBLE_EQ(form->volume, 9);

    progress->SetValue(50.0);
    EXPECT_DOUBLE_EQ(progress->GetFraction(), 0.5);
    progress->SetValue(250.0);
    EXPECT_DOUBLE_EQ(progress->GetValue(), 100);
    // NaN compares false with both bounds, so a clamp made of plain comparisons would let it
    // through; it has to end up as 0.
    progress->SetValue(std::nan(""));
    EXPECT_DOUBLE_EQ(progress->GetValue(), 0);
}

TEST(XamlControls, RadioButtonsOfAGroupCheckOneAtATime) {
    // "a" and "b" share a group name but not a parent, so the group has to reach across panels.
    // The inner panel takes 40 pixels, which puts "b" at 40 to 60, under the clicks at y 50.
    auto view = load(R"(<StackPanel HorizontalAlignment="Left" VerticalAlignment="Top">
        <StackPanel>
          <RadioButton x:Name="a" GroupName="speed" IsChecked="True" Width="50" Height="20"/>
          <RadioButton x:Name="loose" Width="50" Height="20"/>
        </StackPanel>
        <RadioButton x:Name="b" GroupName="speed" Width="50" Height="20"/>
        <RadioButton x:Name="alone" Width="50" Height="20" IsChecked="True"/>
      </StackPanel>)");
    auto get = [&](const char* n) { return view->GetContent()->FindName<RadioButton>(n); };
    view->MouseButtonDown(10, 50, MouseButton::Left);
    view->MouseButtonUp(10, 50, MouseButton::Left);
    EXPECT_TRUE(get("b")->GetIsChecked());
    EXPECT_FALSE(get("a")->GetIsChecked());
    EXPECT_TRUE(get("alone")->GetIsChecked()) << "another group";
    // A click on a checked radio button leaves it checked.
    view->MouseButtonDown(10, 50, MouseButton::Left);
    view->MouseButtonUp(10, 50, MouseButton::Left);
    EXPECT_TRUE(get("b")->GetIsChecked());
    get("loose")->SetIsChecked(true);
    // "loose" has no group name, so checking it leaves the named group alone.
    EXPECT_TRUE(get("b")->GetIsChecked());
}

} // namespace
