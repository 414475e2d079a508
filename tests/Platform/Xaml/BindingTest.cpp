/*
 * Parses small XAML pages, binds them to view models and checks that values travel from model to
 * element and, for two-way bindings, back again. A setter on Item or Settings stores the value and
 * raises the property's name, and a binding listening for that name reads the value again through
 * the getter registered in registerTypes. The XamlBinding fixture supplies the registered types, a
 * Settings object and a laid-out view, while the later tests parse pages themselves to check
 * object lifetime and ancestor bindings. The last test calls FormatString directly, without a
 * page.
 */
#include "Platform/Xaml/Binding.h"
#include "Platform/Xaml/Components.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/LifeFlags.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/TextBlock.h"
#include "Platform/Xaml/TextBox.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

using namespace Xaml;

namespace {

// The string passed to OnPropertyChanged must match the name given in registerTypes, since
// bindings find the property by that name.
class Item : public NotifyPropertyChangedBase {
public:
    explicit Item(std::string name = {}) : name(std::move(name)) {}
    const std::string& getName() const { return name; }
    void setName(const std::string& value) {
        // The value is stored before the notification, because listeners read it back through the
        // getter while the call runs.
        name = value;
        OnPropertyChanged("Name");
    }

private:
    std::string name;
};

// View model whose setters notify even when the value is unchanged. The fields are public so that
// a test can look at them directly; writing a field that way notifies nobody.
class Settings : public NotifyPropertyChangedBase {
public:
    bool getEnabled() const { return enabled; }
    void setEnabled(bool value) {
        enabled = value;
        OnPropertyChanged("Enabled");
    }
    std::string getTitle() const { return title; }
    void setTitle(std::string value) {
        title = std::move(value);
        OnPropertyChanged("Title");
    }
    // Raises the notification with the title left as it is, which separates being notified from
    // having a new value.
    void touchTitle() { OnPropertyChanged("Title"); }
    double getAmount() const { return amount; }
    void setAmount(double value) {
        amount = value;
        OnPropertyChanged("Amount");
    }
    Item* getSelected() const { return selected.GetPtr(); }
    void setSelected(Item* value) {
        // The Ptr takes hold of the raw pointer, so callers may pass a freshly made Item. The
        // previous selection is let go here, before listeners hear of the change.
        selected = Ptr<Item>(value);
        OnPropertyChanged("Selected");
    }
    ObservableCollection<Item>* getItems() const { return items.GetPtr(); }
    DelegateCommand* getPlay() const { return play.GetPtr(); }

    bool enabled = false;
    std::string title = "first";
    double amount = 0.0;
    Ptr<Item> selected;
    // The collection is made once and has no setter, so bindings learn of new and removed items
    // from the collection itself.
    Ptr<ObservableCollection<Item>> items = MakePtr<ObservableCollection<Item>>();
    Ptr<DelegateCommand> play = MakePtr<DelegateCommand>();
};

// Turns a flag into the text "on" or "off", and back.
class OnOffConverter : public IValueConverter {
public:
    bool TryConvert(const Value& value, const Value&, Value& result) override {
        // The result goes out through the last parameter, and the return value says whether the
        // conversion worked; the converter parameter is ignored.
        result = Value(std::string(asBool(value) ? "on" : "off"));
        return true;
    }
    bool TryConvertBack(const Value& value, const Value&, Value& result) override {
        // Only the exact text "on" gives true; other text turns into false, not into a failure.
        result = Value(asString(value) == "on");
        return true;
    }
};

// Markup reaches these types by the registered names: the prefix t stands for the namespace Tests,
// so t:OnOffConverter is looked up as "Tests.OnOffConverter". SetUp calls this before each test of
// the fixture, so registering the same names again has to work.
void registerTypes() {
    Reflection::RegisterType<Item>("Tests.Item", [](TypeClassBuilder<Item>& type) {
        type.AddProperty("Name", &Item::getName, &Item::setName);
    });
    Reflection::RegisterType<Settings>("Tests.Settings", [](TypeClassBuilder<Settings>& type) {
        type.AddProperty("Enabled", &Settings::getEnabled, &Settings::setEnabled);
        type.AddProperty("Title", &Settings::getTitle, &Settings::setTitle);
        type.AddProperty("Amount", &Settings::getAmount, &Settings::setAmount);
        type.AddProperty<Item*>("Selected", &Settings::getSelected, &Settings::setSelected);
        // Without a setter the property is read-only for bindings.
        type.AddProperty<ObservableCollection<Item>*>("Items", &Settings::getItems);
        type.AddProperty<DelegateCommand*>("Play", &Settings::getPlay);
    });
    RegisterComponent("Tests.OnOffConverter", [] { return new OnOffConverter(); });
}

class XamlBinding : public ::testing::Test {
protected:
    void SetUp() override {
        registerTypes();
        settings = MakePtr<Settings>();
    }

    // Wraps the body in a Page, sets the data context and runs one update, so bindings have their
    // values and elements have bounds for hit tests when it returns. The local root is released on
    // return, so the caller must keep the view for as long as it uses elements found in it.
    Ptr<View> load(const std::string& body) {
        auto root = DynamicPtrCast<FrameworkElement>(XamlReader::Parse(
            std::string("<Page ") + XamlTest::header() + " xmlns:t=\"clr-namespace:Tests\">" + body + "</Page>",
            "binding.xaml"));
        root->SetDataContext(settings.GetPtr());
        auto view = GUI::CreateView(root.GetPtr());
        view->SetSize(400, 300);
        view->Update(0);
        return view;
    }
    // The pointer is not owned and is good only while the view keeps its content.
    template <typename T>
    T* find(View& view, const char* name) {
        return view.GetContent()->FindName<T>(name);
    }

    Ptr<Settings> settings;
};

TEST_F(XamlBinding, TwoWayBindingWritesTheViewModelAndNotificationsWriteTheElement) {
    auto view = load(R"(<StackPanel>
        <CheckBox x:Name="check" Height="20" IsChecked="{Binding Enabled, Mode=TwoWay}"/>
        <TextBlock x:Name="title" Text="{Binding Path=Title}"/>
      </StackPanel>)");
    auto* check = find<CheckBox>(*view, "check");
    // Setting the property in code goes the same way as a user's edit: the two-way binding carries
    // it into the view model.
    check->SetIsChecked(true);
    EXPECT_TRUE(settings->enabled);

    // This also leaves the flag false, so the click below has to turn it to true for the test to
    // pass.
    settings->setEnabled(false);
    EXPECT_FALSE(check->GetIsChecked());

    // A click toggles the box, and the box writes the view model.
    EXPECT_TRUE(view->MouseButtonDown(5, 5, MouseButton::Left));
    EXPECT_TRUE(view->MouseButtonUp(5, 5, MouseButton::Left));
    EXPECT_TRUE(settings->enabled);

    settings->setTitle("second");
    EXPECT_EQ(find<TextBlock>(*view, "title")->GetText(), "second");
}

TEST_F(XamlBinding, ANotificationReReadsTheSourceEvenWhenTheValueIsEqual) {
    auto view = load(R"(<TextBlock x:Name="title" Text="{Binding Title}"/>)");
    auto* title = find<TextBlock>(*view, "title");
    int changes = 0;
    // Attached after load, so the first value written by the binding is not counted. Properties
    // are told apart by address, as each has one DependencyProperty object.
    title->AddChangedHandler([&](const DependencyProperty& property) {
        if (&property == &TextBlock::TextProperty())
            ++changes;
    });
    settings->touchTitle();
    settings->touchTitle();
    EXPECT_EQ(changes, 2);
    // A plain local write of an equal value is no change.
    title->SetText("first");
    EXPECT_EQ(changes, 2);
}

// A binding beside the data context it takes reads that data context, also
// when the context arrives or changes after the page is built.
TEST_F(XamlBinding, ABindingBesideADataContextBindingReadsTheNewContext) {
    // The two bindings use different sources: DataContext is read from the inherited Settings,
    // Text from the Item that this yields. Resolving both against one object would fail, because
    // Item has no Selected and Settings has no Name.
    auto view = load(R"(<StackPanel>
        <TextBlock x:Name="beside" DataContext="{Binding Selected}" Text="{Binding Name}"/>
      </StackPanel>)");
    auto* beside = find<TextBlock>(*view, "beside");
    EXPECT_EQ(beside->GetText(), "");
    settings->setSelected(new Item("rock"));
    EXPECT_EQ(beside->GetText(), "rock");
    settings->setSelected(new Item("lava"));
    EXPECT_EQ(beside->GetText(), "lava");
    // With the selection gone the text must become empty and not keep the last item's name.
    settings->setSelected(nullptr);
    EXPECT_EQ(beside->GetText(), "");
}

// A text bound to a number with a format shows the number as the format
// writes it, and again on every change; a number property bound with a
// format keeps its number.
TEST_F(XamlBinding, AStringFormatWritesTheBoundNumberIntoTheText) {
    // 2401.0625 is exact in binary, so the width can be compared with it, and it has enough digits
    // to tell the formats apart.
    settings->setAmount(2401.0625);
    // The leading {} is the markup escape that lets a value begin with a brace. A format without
    // braces, such as N1, applies to the whole value, and the quotes keep the spaces of the third
    // format together.
    auto view = load(R"(<StackPanel>
        <TextBlock x:Name="whole" Text="{Binding Amount, StringFormat={}{0:F0}}"/>
        <TextBlock x:Name="bare" Text="{Binding Amount, StringFormat=N1}"/>
        <TextBlock x:Name="around" Text="{Binding Amount, StringFormat='{}{0:+0.0;-0.0} a day'}"/>
        <TextBlock x:Name="plain" Text="{Binding Amount}"/>
        <Border x:Name="wide" Width="{Binding Amount, StringFormat=F0}"/>
      </StackPanel>)");
    auto text = [&](const char* name) { return find<TextBlock>(*view, name)->GetText(); };
    EXPECT_EQ(text("whole"), "2401");
    EXPECT_EQ(text("bare"), "2,401.1");
    EXPECT_EQ(text("around"), "+2401.1 a day");
    // Without a format the number is written with six significant digits.
    EXPECT_EQ(text("plain"), "2401.06");
    EXPECT_DOUBLE_EQ(asDouble(find<Border>(*view, "wide")->GetValue(FrameworkElement::WidthProperty())), 2401.0625);
    // Rounded to no decimals the value is zero and loses its minus sign, giving "0". With one
    // decimal it stays -0.1, and in the third format the minus comes from the section for negative
    // numbers.
    settings->setAmount(-0.148976);
    EXPECT_EQ(text("whole"), "0");
    EXPECT_EQ(text("bare"), "-0.1");
    EXPECT_EQ(text("around"), "-0.1 a day");
}

TEST_F(XamlBinding, PathsConvertersAndInheritedDataContext) {
    settings->setSelected(new Item("rock"));
    auto view = load(R"(<Grid>
        <Grid.Resources><t:OnOffConverter x:Key="onOff"/></Grid.Resources>
        <StackPanel DataContext="{Binding Selected}">
          <TextBlock x:Name="inherited" Text="{Binding Name}"/>
        </StackPanel>
        <TextBlock x:Name="path" Text="{Binding Selected.Name}"/>
        <TextBlock x:Name="converted" Text="{Binding Enabled, Converter={StaticResource onOff}}"/>
      </Grid>)");
    EXPECT_EQ(find<TextBlock>(*view, "inherited")->GetText(), "rock");
    EXPECT_EQ(find<TextBlock>(*view, "path")->GetText(), "rock");
    EXPECT_EQ(find<TextBlock>(*view, "converted")->GetText(), "off");

    // The path Selected.Name can change at two steps. This changes the name inside the same item,
    // so the binding must listen to the item as well as to Settings.
    settings->getSelected()->setName("sand");
    EXPECT_EQ(find<TextBlock>(*view, "path")->GetText(), "sand");
    // Now the first step changes: the binding has to move over to the new item and read its name.
    settings->setSelected(new Item("lava"));
    EXPECT_EQ(find<TextBlock>(*view, "inherited")->GetText(), "lava");
    EXPECT_EQ(find<TextBlock>(*view, "path")->GetText(), "lava");
    settings->setEnabled(true);
    EXPECT_EQ(find<TextBlock>(*view, "converted")->GetText(), "on");

    // A new data context at the root reaches every binding below it.
    auto other = MakePtr<Settings>();
    other->setTitle("other");
    other->setSelected(new Item("ice"));
    // The inner panel takes its context from Selected, so the new root context must first give it
    // the item "ice" before the text below can follow.
    view->GetContent()->SetDataContext(other.GetPtr());
    EXPECT_EQ(find<TextBlock>(*view, "inherited")->GetText(), "ice");
}

TEST_F(XamlBinding, CollectionChangesAddAndRemoveItemContainers) {
    // Added before the page exists, so the list has to pick up items already present as well as
    // later changes.
    settings->getItems()->Add(MakePtr<Item>("a"));
    auto view = load(R"(<ItemsControl x:Name="list" ItemsSource="{Binding Items}">
        <ItemsControl.ItemTemplate>
          <DataTemplate><TextBlock x:Name="label" Text="{Binding Name}" Height="10"/></DataTemplate>
        </ItemsControl.ItemTemplate>
      </ItemsControl>)");
    auto* list = find<ItemsControl>(*view, "list");
    ASSERT_EQ(list->GetContainerCount(), 1);

    auto b = MakePtr<Item>("b");
    settings->getItems()->Add(b);
    // Inserting at the front shifts the others, which leaves the order first, a, b.
    settings->getItems()->Insert(0, MakePtr<Item>("first"));
    ASSERT_EQ(list->GetContainerCount(), 3);
    // The layout pass gives the new containers their template content and bounds, which the checks
    // below read.
    view->Update(0);
    // The first visual child of a container is the root of the item template, here the TextBlock
    // itself.
    const auto textOf = [&](int index) {
        auto* container = dynamic_cast<FrameworkElement*>(list->ContainerFromIndex(index));
        auto* label = dynamic_cast<TextBlock*>(container->GetVisualChild(0));
        return label->GetText();
    };
    EXPECT_EQ(textOf(0), "first");
    EXPECT_EQ(textOf(2), "b");
    // Two labels of height 10 lie above the third container, so it starts at 20.
    EXPECT_FLOAT_EQ(list->ContainerFromIndex(2)->GetViewBounds().y, 20);

    settings->getItems()->Remove(b.GetPtr());
    ASSERT_EQ(list->GetContainerCount(), 2);
    EXPECT_EQ(textOf(1), "a");
    // The test still holds b, so its notification is raised after its container has gone; it must
    // do no harm.
    b->setName("changed after removal");
    settings->getItems()->Clear();
    EXPECT_EQ(list->GetContainerCount(), 0);
}

// An item's element reaches a named element by name: its template's own
// names first, then the page's around the list (an item's button reaching
// its list owner's command needs the second).
TEST_F(XamlBinding, AnItemTemplatesElementNameFindsItsOwnNamesThenThePages) {
    // One item is enough: the name "twin" exists both on the page and in the template, "outer"
    // only on the page, and "nowhere" in neither.
    settings->getItems()->Add(MakePtr<Item>("a"));
    auto view = load(R"(<StackPanel x:Name="outer" Tag="page">
        <Border x:Name="twin" Tag="page twin"/>
        <ItemsControl x:Name="list" ItemsSource="{Binding Items}">
          <ItemsControl.ItemTemplate>
            <DataTemplate>
              <StackPanel x:Name="twin" Tag="item twin">
                <TextBlock Text="{Binding Tag, ElementName=outer}" Height="10"/>
                <TextBlock Text="{Binding Tag, ElementName=twin}" Height="10"/>
                <TextBlock Text="{Binding Tag, ElementName=nowhere}" Height="10"/>
              </StackPanel>
            </DataTemplate>
          </ItemsControl.ItemTemplate>
        </ItemsControl>
      </StackPanel>)");
    auto* list = find<ItemsControl>(*view, "list");
    ASSERT_EQ(list->GetContainerCount(), 1);
    auto* container = dynamic_cast<FrameworkElement*>(list->ContainerFromIndex(0));
    ASSERT_NE(container, nullptr);
    auto* panel = dynamic_cast<StackPanel*>(container->GetVisualChild(0));
    ASSERT_NE(panel, nullptr);
    // The cases are in the order of the TextBlocks in the template, since the loop matches them by
    // index. A name that is not found leaves the text empty.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"outer", "page"}, {"twin", "item twin"}, {"nowhere", ""}};
    ASSERT_EQ(panel->GetVisualChildrenCount(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        auto* text = dynamic_cast<TextBlock*>(panel->GetVisualChild(i));
        ASSERT_NE(text, nullptr) << cases[i].name;
        EXPECT_EQ(text->GetText(), cases[i].expected) << cases[i].name;
    }
}

TEST_F(XamlBinding, TemplateBindingShowsTheControlsOwnValues) {
    auto view = load(R"(<Button x:Name="button" Content="Play" Background="#ff0000" Width="80" Height="30"
            HorizontalAlignment="Left" VerticalAlignment="Top">
        <Button.Template>
          <ControlTemplate TargetType="Button">
            <Border x:Name="chrome" Background="{TemplateBinding Background}"><ContentPresenter/></Border>
          </ControlTemplate>
        </Button.Template>
      </Button>)");
    auto* button = find<Button>(*view, "button");
    // Template names live in a scope of their own, so the border is asked of the button and not of
    // the page.
    auto* chrome = button->GetTemplateChild("chrome");
    ASSERT_NE(chrome, nullptr);
    auto* brush = dynamic_cast<SolidColorBrush*>(asObject(chrome->GetValue(Border::BackgroundProperty())));
    ASSERT_NE(brush, nullptr);
    EXPECT_FLOAT_EQ(brush->GetColor().r, 1.0f);
    // A whole new brush is set on the button, so the template binding has to pass on a later
    // change, not only the first value.
    button->SetValue(Control::BackgroundProperty(), Ptr<BaseObject>(new SolidColorBrush(Color{0, 0, 1, 1})));
    // The brush is fetched again because the border's value is now another object, and the old
    // pointer no longer stands for it.
    brush = dynamic_cast<SolidColorBrush*>(asObject(chrome->GetValue(Border::BackgroundProperty())));
    EXPECT_FLOAT_EQ(brush->GetColor().b, 1.0f);
    // The names inside the template are the template's own.
    EXPECT_EQ(view->GetContent()->FindName("chrome"), nullptr);
    // The presenter shows the button's content as text.
    auto* presenter = dynamic_cast<ContentPresenter*>(chrome->GetVisualChild(0));
    ASSERT_NE(presenter, nullptr);
    // For plain text content the presenter makes one TextBlock of its own.
    ASSERT_EQ(presenter->GetVisualChildrenCount(), 1);
    EXPECT_EQ(dynamic_cast<TextBlock*>(presenter->GetVisualChild(0))->GetText(), "Play");
}

} // namespace

namespace {

// Setting properties on an element nobody holds yet (a factory's fresh
// object) must not delete it.
TEST(XamlObjects, AFreshObjectSurvivesChangesBeforeItIsHeld) {
    // The raw pointer is deliberate: no Ptr counts a reference yet, so a temporary hold taken and
    // dropped inside a setter could bring the count back to zero.
    auto* block = new Xaml::TextBlock();
    block->SetText("set before anyone holds it");
    block->SetValue(Xaml::UIElement::OpacityProperty(), 0.5);
    Xaml::Ptr<Xaml::TextBlock> held(block);
    EXPECT_EQ(held->GetText(), "set before anyone holds it");
    // The first Ptr must be the only reference, which shows that the setters left none behind.
    EXPECT_EQ(held->GetNumReferences(), 1);
}

} // namespace

namespace {

// Binary mode hands the parser the bytes as they are on disk. A file that cannot be opened gives
// an empty string.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A binding that names an ancestor of its target (the ancestor owns the
// target, and so the binding) must not keep the page alive once the view and
// the caller let go of it; the binding still follows the ancestor while both
// live, and a two-way binding still writes into it.
TEST(XamlBindingLifetime, ABindingToANamedAncestorLetsThePageGo) {
    const auto fixtures = std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "fuzz" / "XamlReader" / "regressions";
    // A null watcher skips the visibility check for that page.
    const struct {
        const char* file;
        // An element inside the page whose value comes from the ancestor.
        const char* watcher;
    } pages[] = {
        {"element-name-ancestor.xaml", nullptr},
        {"tutorial-notification.xaml", "Frame"},
    };
    for (const auto& page : pages) {
        auto root = DynamicPtrCast<FrameworkElement>(XamlReader::Parse(fileText(fixtures / page.file), page.file));
        ASSERT_TRUE(root) << page.file;
        // The flag is taken while the page lives and kept apart from it, so it can still be read
        // after the page is gone.
        const auto alive = LifeFlagOf(*root);
        {
            // The view lives only in this inner block, so it has let go of the page before root
            // does.
            auto view = GUI::CreateView(root.GetPtr());
            view->SetSize(320, 240);
            view->Update(0);
            if (page.watcher) {
                // Shown only while the notification is engaged.
                auto* frame = root->FindName<FrameworkElement>(page.watcher);
                ASSERT_NE(frame, nullptr);
                EXPECT_EQ(frame->GetVisibility(), Visibility::Collapsed) << page.file;
            }
        }
        // Drops the last outside reference. If a binding inside the page held the ancestor
        // strongly, the two would keep each other alive and the flag would stay true.
        root.Reset();
        EXPECT_FALSE(*alive) << page.file << ": the page outlived every holder";
    }
}

// The ancestor's name travels to a descendant, and the descendant's two-way
// edit reaches the ancestor.
TEST(XamlBindingLifetime, ABindingToANamedAncestorStillReadsAndWrites) {
    // The named ancestor is the root itself. No view is made and no update runs, so the bindings
    // must have their values as soon as the page is parsed.
    auto root = DynamicPtrCast<Grid>(XamlReader::Parse(std::string("<Grid ") + XamlTest::header() +
                                                        R"( x:Name="N" Tag="first">
          <TextBlock x:Name="Shown" Text="{Binding Tag, ElementName=N}"/>
          <TextBox x:Name="Edit" Text="{Binding Tag, ElementName=N, Mode=TwoWay}"/>
        </Grid>)",
                                                        "ancestor.xaml"));
    ASSERT_TRUE(root);
    auto* shown = root->FindName<TextBlock>("Shown");
    auto* edit = root->FindName<TextBox>("Edit");
    ASSERT_TRUE(shown && edit);
    EXPECT_EQ(shown->GetText(), "first");
    // The edit goes from the TextBox into the root's Tag, and the change of Tag then reaches the
    // TextBlock through its own binding.
    edit->SetText("typed");
    EXPECT_EQ(asString(root->GetValue(FrameworkElement::TagProperty())), "typed");
    EXPECT_EQ(shown->GetText(), "typed");
}

} // namespace

namespace {

// One row of the format table: the format as a page would give it, the value put in, and the exact
// text that must come out.
struct FormatCase {
    const char* format;
    Value value;
    const char* expected;
};

} // namespace

// The formats a page may give a binding, written as the framework writes them.
TEST(XamlStringFormat, EachFormatWritesTheValueAsTheFrameworkDoes) {
    // F and N default to two decimals or take the given number, and N groups thousands. P
    // multiplies by 100, so 0.256 becomes 25.6 and then "26 %". Sections split by semicolons serve
    // positive, negative and zero values, and 0.2 takes the third because it rounds to zero. In
    // {0,5} the value is padded to five characters on the left, with -5 on the right. Doubled
    // braces stand for plain ones, text ignores a number format, and a format with an unclosed
    // brace comes back unchanged.
    const FormatCase cases[] = {
        {"F0", Value(2401.0625), "2401"},
        {"F2", Value(0.148976), "0.15"},
        {"F", Value(3.0), "3.00"},
        {"f1", Value(-2.26), "-2.3"},
        {"F1", Value(-0.04), "0.0"},
        {"N0", Value(1234567.5), "1,234,568"},
        {"N2", Value(-1234.5), "-1,234.50"},
        {"D4", Value(42), "0042"},
        {"D", Value(2.5), "2.5"},
        {"P0", Value(0.256), "26 %"},
        {"P1", Value(1.5), "150.0 %"},
        {"G", Value(0.1), "0.1"},
        {"0", Value(2401.5), "2402"},
        {"0.00", Value(3.14159), "3.14"},
        {"#,##0", Value(1234567.0), "1,234,567"},
        {"0.##", Value(2.5), "2.5"},
        {"0.##", Value(2.0), "2"},
        {"+0;-0;0", Value(5.0), "+5"},
        {"+0;-0;0", Value(-5.0), "-5"},
        {"+0;-0;zero", Value(0.2), "zero"},
        {"0", Value(-7.0), "-7"},
        {"{0:F1} kg", Value(12.345), "12.3 kg"},
        {"{0} of {0}", Value(3), "3 of 3"},
        {"{{{0}}}", Value(3), "{3}"},
        {"[{0,5}]", Value(42), "[   42]"},
        {"[{0,-5}]", Value(42), "[42   ]"},
        {"{0:F2}", Value(std::string("text")), "text"},
        {"Level {0}", Value(std::string("two")), "Level two"},
        {"{0:F1}", Value(std::numeric_limits<double>::infinity()), "inf"},
        {"{0:F1", Value(1.0), "{0:F1"},
    };
    // A mismatch does not stop the loop, so one run reports each failing format together with its
    // value.
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatString(c.format, c.value), c.expected) << c.format << " of " << asString(c.value);
}
