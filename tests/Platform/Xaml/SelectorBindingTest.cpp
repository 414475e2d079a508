// A list whose index and items are both bound: whichever arrives first, the
// list shows the model's choice and never answers the binding with an index
// of its own when only its items changed.
#include "Platform/Xaml/Binding.h"
#include "Platform/Xaml/Collection.h"
#include "Platform/Xaml/Selector.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using namespace Xaml;

namespace {

using Items = ObservableCollection<BaseObject>;

// Boxes each text as a string object, since the collection holds objects. shownText() unwraps them
// again.
Ptr<Items> itemsOf(std::initializer_list<const char*> texts) {
    auto items = MakePtr<Items>();
    for (const char* text : texts)
        items->Add(Ptr<BaseObject>(new BoxedValue(Value(std::string(text)))));
    return items;
}

// The choice a page binds: the list of items and the index chosen in it. What
// the list writes back is recorded apart from what the test sets.
class Choice : public NotifyPropertyChangedBase {
public:
    Items* getItems() const { return items.GetPtr(); }
    int getIndex() const { return index; }
    // The binding's way in. The value is recorded before choose() compares it, so even a write of
    // the current index shows up in written.
    void setIndex(int value) {
        written.push_back(value);
        choose(value);
    }

    // The model's own change, which leaves written alone. An equal value raises no notification,
    // and the index is stored first so that listeners read the new one.
    void choose(int value) {
        if (index == value)
            return;
        index = value;
        OnPropertyChanged("index");
    }
    // Swaps the whole list and always notifies. Code that runs before the page is bound can assign
    // items directly instead, as nobody listens yet.
    void replaceItems(Ptr<Items> value) {
        items = std::move(value);
        OnPropertyChanged("items");
    }

    Ptr<Items> items;
    int index = -1;
    std::vector<int> written;
};

// items has only a getter, so a binding can read but not set it; index has both, which its two-way
// binding needs.
void registerChoice() {
    Reflection::RegisterType<Choice>("Tests.Choice", [](TypeClassBuilder<Choice>& type) {
        type.AddProperty<Items*>("items", &Choice::getItems);
        type.AddProperty("index", &Choice::getIndex, &Choice::setIndex);
    });
}

// One scenario: before prepares the model while no page is bound to it, then acts once the page
// has been laid out. The rest is what must hold after the next update.
struct Case {
    const char* name;
    std::function<void(Choice&)> before;
    std::function<void(Choice&, ComboBox&)> then;
    int index;
    const char* shown; // nullptr: no item selected
    // The exact indexes the list may write back, in order; empty means it must stay silent.
    std::vector<int> written;
};

// Index and item are checked apart: with index 2 and a list of one, or with index 7 or -4, the
// number stays as the model set it while no item is selected.
const Case cases[] = {
    {"index then items", [](Choice& c) { c.index = 2; },
     [](Choice& c, ComboBox&) { c.replaceItems(itemsOf({"128", "256", "512", "1024"})); }, 2, "512", {}},
    {"items then index", [](Choice& c) { c.items = itemsOf({"128", "256", "512"}); },
     [](Choice& c, ComboBox&) { c.choose(2); }, 2, "512", {}},
    {"items replaced by a new list",
     [](Choice& c) {
         c.items = itemsOf({"a", "b", "c"});
         c.index = 1;
     },
     [](Choice& c, ComboBox&) { c.replaceItems(itemsOf({"x", "y", "z"})); }, 1, "y", {}},
    {"items emptied and filled again",
     [](Choice& c) {
         c.items = itemsOf({"a", "b", "c"});
         c.index = 2;
     },
     [](Choice& c, ComboBox&) {
         // Index 2 has no item after Clear and after the first two Adds. It must survive those
         // steps unchanged, so that the third Add selects "r".
         c.items->Clear();
         for (const char* text : {"p", "q", "r"})
             c.items->Add(Ptr<BaseObject>(new BoxedValue(Value(std::string(text)))));
     },
     2, "r", {}},
    {"items replaced by a shorter list",
     [](Choice& c) {
         c.items = itemsOf({"a", "b", "c"});
         c.index = 2;
     },
     [](Choice& c, ComboBox&) { c.replaceItems(itemsOf({"x"})); }, 2, nullptr, {}},
    {"index out of range",
     [](Choice& c) {
         c.items = itemsOf({"a", "b", "c"});
         c.index = 7;
     },
     [](Choice&, ComboBox&) {}, 7, nullptr, {}},
    {"index below none", [](Choice& c) { c.items = itemsOf({"a", "b"}); },
     [](Choice& c, ComboBox&) { c.choose(-4); }, -4, nullptr, {}},
    {"a click after the items arrive is written back", [](Choice& c) { c.index = 1; },
     [](Choice& c, ComboBox& combo) {
         // The new items first select "b" through the bound index 1. The click on item 0 is then
         // the one change that comes from the list, hence the single write of 0.
         c.replaceItems(itemsOf({"a", "b", "c"}));
         combo.OnItemClicked(0);
     },
     0, "a", {0}},
};

// The combo box must have a selected item; the caller asserts that first.
std::string shownText(ComboBox& combo) {
    return asString(unbox(Value(Ptr<BaseObject>(combo.GetSelectedItem()))));
}

TEST(XamlSelector, ABoundIndexSurvivesItsItemsArrivingOrChangingInEitherBindingOrder) {
    registerChoice();
    // The same two bindings in both attribute orders, so that each scenario runs with either
    // property bound first.
    const char* orders[] = {R"(ItemsSource="{Binding items}" SelectedIndex="{Binding index, Mode=TwoWay}")",
                            R"(SelectedIndex="{Binding index, Mode=TwoWay}" ItemsSource="{Binding items}")"};
    for (const Case& c : cases)
        for (const char* order : orders) {
            SCOPED_TRACE(std::string(c.name) + " / " + order);
            auto choice = MakePtr<Choice>();
            c.before(*choice);
            auto root = DynamicPtrCast<FrameworkElement>(XamlReader::Parse(
                std::string("<Page ") + XamlTest::header() + "><ComboBox x:Name=\"combo\" " + order + "/></Page>",
                "selector.xaml"));
            root->SetDataContext(choice.GetPtr());
            auto view = GUI::CreateView(root.GetPtr());
            view->SetSize(200, 100);
            view->Update(0);
            auto* combo = root->FindName<ComboBox>("combo");
            ASSERT_NE(combo, nullptr);

            c.then(*choice, *combo);
            // Lays the page out again after the change, before the item's container is looked up
            // below.
            view->Update(1);
            EXPECT_EQ(combo->GetSelectedIndex(), c.index);
            EXPECT_EQ(choice->index, c.index);
            if (c.shown) {
                ASSERT_NE(combo->GetSelectedItem(), nullptr);
                EXPECT_EQ(shownText(*combo), c.shown);
                // The container must agree with the index as well: a right index with an unmarked
                // container would still show the wrong choice.
                auto* container = dynamic_cast<ListBoxItem*>(combo->ContainerFromIndex(c.index));
                ASSERT_NE(container, nullptr);
                EXPECT_TRUE(container->GetIsSelected());
            } else {
                EXPECT_EQ(combo->GetSelectedItem(), nullptr);
            }
            EXPECT_EQ(choice->written, c.written);
        }
}

// The counterpart to the table above: here the chosen item itself is taken out, so the list does
// give up the index and writes -1 to the model.
TEST(XamlSelector, RemovingTheSelectedItemLetsGoOfTheChoiceAndSaysSo) {
    registerChoice();
    auto choice = MakePtr<Choice>();
    choice->items = itemsOf({"a", "b", "c"});
    choice->index = 1;
    auto root = DynamicPtrCast<FrameworkElement>(XamlReader::Parse(
        std::string("<Page ") + XamlTest::header() +
            R"(><ComboBox x:Name="combo" ItemsSource="{Binding items}" SelectedIndex="{Binding index, Mode=TwoWay}"/></Page>)",
        "selector.xaml"));
    root->SetDataContext(choice.GetPtr());
    auto view = GUI::CreateView(root.GetPtr());
    view->Update(0);
    auto* combo = root->FindName<ComboBox>("combo");
    ASSERT_NE(combo, nullptr);
    // Takes out "b". Then "c" moves to index 1 but must not inherit the selection. No Update
    // follows, so the list has to react to the collection's notification at once.
    choice->items->RemoveAt(1);
    EXPECT_EQ(combo->GetSelectedIndex(), -1);
    EXPECT_EQ(combo->GetSelectedItem(), nullptr);
    EXPECT_EQ(choice->written, std::vector<int>{-1});
}

} // namespace
