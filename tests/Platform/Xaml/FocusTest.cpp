/*
 * Checks how keyboard focus moves between buttons and where key events go once one of them has it.
 * Focus is changed by Tab, by direct calls and by a mouse press on a laid-out page, and read back
 * from the page, which knows its focused element. Key events start at the focused button and
 * bubble to the page, whose handler decides whether the view reports the key as taken.
 */
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

using namespace Xaml;

namespace {

Ptr<View> load(const std::string& body) {
    auto root = DynamicPtrCast<FrameworkElement>(
        XamlReader::Parse(std::string("<Page ") + XamlTest::header() + ">" + body + "</Page>", "focus.xaml"));
    auto view = GUI::CreateView(root.GetPtr());
    view->SetSize(400, 300);
    view->Update(0);
    return view;
}

// A collapsed button takes no room, so the others stand at y 0 to 30, 30 to 60 and 60 to 90, and a
// press at y 45 lands on "b". It must also be skipped by Tab.
const char* const threeButtons = R"(
  <StackPanel HorizontalAlignment="Left" VerticalAlignment="Top">
    <Button x:Name="a" Width="100" Height="30"/>
    <Button x:Name="hidden" Width="100" Height="30" Visibility="Collapsed"/>
    <Button x:Name="b" Width="100" Height="30"/>
    <Button x:Name="c" Width="100" Height="30"/>
  </StackPanel>)";

TEST(XamlFocus, TabAndMoveFocusWalkTheVisibleFocusableElementsInOrder) {
    auto view = load(threeButtons);
    auto* page = view->GetContent();
    // Gives an empty name while nothing has the focus, the state a fresh view starts in.
    auto name = [&] { auto* f = dynamic_cast<FrameworkElement*>(page->GetFocusedElement()); return f ? f->GetName() : ""; };
    EXPECT_EQ(name(), "");
    EXPECT_TRUE(view->KeyDown(Key_Tab));
    EXPECT_EQ(name(), "a");
    EXPECT_TRUE(view->KeyDown(Key_Tab));
    EXPECT_EQ(name(), "b");
    EXPECT_TRUE(page->MoveFocus(FocusNavigationDirection::Next));
    EXPECT_EQ(name(), "c");
    // From the last button the walk goes round to the first, and Previous below goes round the
    // other way.
    EXPECT_TRUE(page->MoveFocus(FocusNavigationDirection::Next));
    EXPECT_EQ(name(), "a");
    EXPECT_TRUE(page->MoveFocus(FocusNavigationDirection::Previous));
    EXPECT_EQ(name(), "c");
    // Asking directly does not get past the visibility either: Focus reports failure.
    EXPECT_FALSE(page->FindName<Button>("hidden")->Focus());

    // A press focuses what it lands on.
    view->MouseButtonDown(50, 45, MouseButton::Left);
    view->MouseButtonUp(50, 45, MouseButton::Left);
    EXPECT_EQ(name(), "b");
}

TEST(XamlFocus, KeysGoToTheFocusedElementAndBubble) {
    auto view = load(threeButtons);
    auto* page = view->GetContent();
    std::vector<std::string> seen;
    for (const char* n : {"a", "b"})
        page->FindName<Button>(n)->AddHandler(UIElement::KeyDownEvent, [&seen, n](BaseObject*, const RoutedEventArgs&) {
            seen.push_back(n);
        });
    int gotFocus = 0, lostFocus = 0;
    // Listening on the page is enough, since the focus events of the buttons bubble up to it.
    page->AddHandler(UIElement::GotFocusEvent, [&](BaseObject*, const RoutedEventArgs&) { ++gotFocus; });
    page->AddHandler(UIElement::LostFocusEvent, [&](BaseObject*, const RoutedEventArgs&) { ++lostFocus; });
    page->AddHandler(UIElement::KeyDownEvent, [&](BaseObject*, const RoutedEventArgs& args) {
        seen.push_back("page");
        // Only Key_A is marked as handled, which is why the view takes that key and passes on the
        // next one, though both reach the same handlers.
        args.handled = static_cast<const KeyEventArgs&>(args).key == Key_A;
    });
    page->FindName<Button>("b")->Focus();
    EXPECT_TRUE(view->KeyDown(Key_A));
    EXPECT_FALSE(view->KeyDown(static_cast<Key>(Key_A + 1)));
    // The button comes before the page both times, and "a", without the focus, hears nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "page", "b", "page"}));
    page->FindName<Button>("a")->Focus();
    EXPECT_EQ(gotFocus, 2);
    // Two gains, "b" then "a", but one loss: nothing had the focus before "b".
    EXPECT_EQ(lostFocus, 1);

    // Engaging focus focuses; losing focus disengages.
    auto* c = page->FindName<Button>("c");
    c->SetIsFocusEngaged(true);
    EXPECT_TRUE(c->GetIsFocused());
    EXPECT_TRUE(c->GetIsFocusEngaged());
    // Moving the focus elsewhere is all it takes; nobody resets the engaged flag by hand.
    page->FindName<Button>("a")->Focus();
    EXPECT_FALSE(c->GetIsFocusEngaged());
}

} // namespace
