#include "Platform/Xaml/Binding.h"
#include "Platform/Xaml/Collection.h"
#include "Platform/Xaml/RangeBase.h"
#include "Platform/Xaml/Selector.h"
#include "Platform/Xaml/TextBox.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Xaml;

namespace {

Ptr<View> load(const std::string& body, BaseObject* context = nullptr) {
    auto root = DynamicPtrCast<FrameworkElement>(
        XamlReader::Parse(std::string("<Page ") + XamlTest::header() + ">" + body + "</Page>", "controls.xaml"));
    if (context)
        root->SetDataContext(context);
    auto view = GUI::CreateView(root.GetPtr());
    view->SetSize(400, 300);
    view->Update(0);
    return view;
}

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
    ObservableCollection<BaseObject>* getSizes() const { return sizes.GetPtr(); }
    Ptr<ObservableCollection<BaseObject>> sizes = MakePtr<ObservableCollection<BaseObject>>();
};

void registerForm() {
    Reflection::RegisterType<Form>("Tests.Form", [](TypeClassBuilder<Form>& type) {
        type.AddProperty("Name", &Form::getName, &Form::setName);
        type.AddProperty("Volume", &Form::getVolume, &Form::setVolume);
        type.AddProperty("Choice", &Form::getChoice, &Form::setChoice);
        type.AddProperty<ObservableCollection<BaseObject>*>("Sizes", &Form::getSizes);
    });
}

Ptr<BaseObject> text(const std::string& value) { return Ptr<BaseObject>(new BoxedValue(Value(value))); }

TEST(XamlControls, AListBoxSelectsByClickAndKeysAndFollowsItsItems) {
    registerForm();
    auto form = MakePtr<Form>();
    for (const char* size : {"128", "256", "512"})
        form->sizes->Add(text(size));
    auto view = load(R"(<Page.Resources><Style TargetType="ListBoxItem"><Setter Property="Height" Value="20"/></Style></Page.Resources>
      <ListBox x:Name="list" ItemsSource="{Binding Sizes}" SelectedIndex="{Binding Choice}"
                           Width="100" HorizontalAlignment="Left" VerticalAlignment="Top"/>)",
                     form.GetPtr());
    auto* list = view->GetContent()->FindName<ListBox>("list");
    std::vector<std::string> added;
    list->AddHandler(Selector::SelectionChangedEvent, [&](BaseObject*, const RoutedEventArgs& args) {
        const auto& change = static_cast<const SelectionChangedEventArgs&>(args);
        added.push_back(change.addedItems.empty() ? "-" : asString(unbox(Value(change.addedItems[0]))));
    });
    ASSERT_EQ(list->GetContainerCount(), 3);
    const Rect second = list->ContainerFromIndex(1)->GetViewBounds();

    EXPECT_TRUE(view->MouseButtonDown(10, static_cast<int>(second.y + second.height / 2), MouseButton::Left));
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(form->choice, 1);
    EXPECT_TRUE(dynamic_cast<ListBoxItem*>(list->ContainerFromIndex(1))->GetIsSelected());
    EXPECT_TRUE(list->GetIsFocused());
    EXPECT_TRUE(view->KeyDown(Key_Down));
    EXPECT_EQ(form->choice, 2);
    form->setChoice(0);
    EXPECT_EQ(asString(unbox(Value(Ptr<BaseObject>(list->GetSelectedItem())))), "128");

    // Items coming and going keep the same item selected, or none when it goes.
    form->sizes->Insert(0, text("64"));
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    form->sizes->RemoveAt(1);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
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
    EXPECT_FALSE(view->MouseButtonDown(60, 40, MouseButton::Left)) << "the closed list takes no clicks";
    EXPECT_TRUE(view->MouseButtonDown(60, 12, MouseButton::Left));
    EXPECT_TRUE(combo->GetIsDropDownOpen());
    view->Update(1);
    const Rect third = combo->ContainerFromIndex(2)->GetViewBounds();
    EXPECT_GE(third.y, 24);
    EXPECT_TRUE(view->MouseButtonDown(60, static_cast<int>(third.y + third.height / 2), MouseButton::Left));
    EXPECT_EQ(combo->GetSelectedIndex(), 2);
    EXPECT_FALSE(combo->GetIsDropDownOpen());
}

TEST(XamlControls, ATextBoxEditsAtTheCaretAndWritesItsBinding) {
    registerForm();
    auto form = MakePtr<Form>();
    auto view = load(R"(<TextBox x:Name="box" Text="{Binding Name}" MaxLength="5" Width="200" Height="30"
                          HorizontalAlignment="Left" VerticalAlignment="Top"/>)",
                     form.GetPtr());
    auto* box = view->GetContent()->FindName<TextBox>("box");
    int changes = 0;
    box->AddHandler(TextBox::TextChangedEvent, [&](BaseObject*, const RoutedEventArgs&) { ++changes; });
    // Clicking focuses the box and puts the caret at the end.
    view->MouseButtonDown(20, 10, MouseButton::Left);
    ASSERT_TRUE(box->GetIsFocused());
    EXPECT_TRUE(view->Char('c'));
    EXPECT_EQ(form->name, "abc");
    view->KeyDown(Key_Home);
    view->KeyDown(Key_Right);
    view->Char(U'é');
    EXPECT_EQ(form->name, "aébc");
    view->KeyDown(Key_Back);
    view->KeyDown(Key_Delete);
    EXPECT_EQ(form->name, "ac");
    for (char c : std::string("wxyz"))
        view->Char(static_cast<uint32_t>(c));
    EXPECT_EQ(form->name, "awxyc") << "MaxLength keeps five characters";
    EXPECT_FALSE(view->Char('\r')) << "control characters are left to keys";
    form->setName("new");
    EXPECT_EQ(box->GetText(), "new");
    EXPECT_LE(box->GetCaretIndex(), 3);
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
    EXPECT_NEAR(form->volume, 2.5, 1e-6);
    view->MouseMove(400, 10);
    EXPECT_DOUBLE_EQ(form->volume, 10);
    view->MouseButtonUp(400, 10, MouseButton::Left);
    view->KeyDown(Key_Left);
    EXPECT_DOUBLE_EQ(form->volume, 9);

    progress->SetValue(50.0);
    EXPECT_DOUBLE_EQ(progress->GetFraction(), 0.5);
    progress->SetValue(250.0);
    EXPECT_DOUBLE_EQ(progress->GetValue(), 100);
    progress->SetValue(std::nan(""));
    EXPECT_DOUBLE_EQ(progress->GetValue(), 0);
}

TEST(XamlControls, RadioButtonsOfAGroupCheckOneAtATime) {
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
    EXPECT_TRUE(get("b")->GetIsChecked());
}

} // namespace
