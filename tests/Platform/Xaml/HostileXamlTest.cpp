// Pages from mods are outside input: small crafted pages that once crashed the
// reader or leaked a whole tree are refused with the file and line, or read
// and let go again.
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/TextBox.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "Support/PeakMemory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Xaml;

namespace {

#define NAMESPACES                                                                                                   \
    " xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\""                                          \
    " xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" xmlns:sys=\"clr-namespace:System;assembly=mscorlib\""

// Parses, shows the page and presses Tab: what the reader said, or the error.
std::string shown(const std::string& text) {
    auto root = DynamicPtrCast<FrameworkElement>(XamlReader::Parse(text, "mods/page.xaml"));
    if (!root)
        return "no element";
    auto view = GUI::CreateView(root.GetPtr());
    view->SetSize(200, 100);
    view->Update(0);
    view->KeyDown(Key_Tab);
    return "shown";
}

struct HostilePage {
    const char* name;
    const char* text;
    const char* said;
};

TEST(HostileXaml, CraftedPagesAreRefusedWithFileAndLineOrShown) {
    const HostilePage pages[] = {
        {"a string holding a property element",
         "<ItemsControl" NAMESPACES ">\n<sys:String><ItemsControl.ItemTemplate/></sys:String></ItemsControl>",
         "error: mods/page.xaml:2: 'ItemTemplate' needs an element that has dependency properties"},
        {"a string given an attached property",
         "<Grid" NAMESPACES ">\n\n<sys:String Grid.Row=\"1\">a</sys:String></Grid>",
         "error: mods/page.xaml:3: 'Grid.Row' needs an element that has dependency properties"},
        {"a string given a bound attached property",
         "<Grid" NAMESPACES "><sys:String Grid.Row=\"{Binding A}\">a</sys:String></Grid>",
         "error: mods/page.xaml:1: 'Grid.Row' cannot be bound"},
        {"a row number no int holds", "<Grid" NAMESPACES ">\n<Border Grid.Row=\"5.5e41\"/></Grid>",
         "error: mods/page.xaml:2: '5.5e41' is not a valid value for Grid.Row"},
        {"an Int32 no int holds", "<Grid" NAMESPACES "><Grid.Resources><sys:Int32 x:Key=\"n\">1e12</sys:Int32>"
         "</Grid.Resources></Grid>",
         "error: mods/page.xaml:1: '1e12' is not a whole number an Int32 holds"},
        {"a text box alone, tabbed into", "<TextBox" NAMESPACES "/>", "shown"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        // A crash in the reader ends the child, not the suite.
        const auto outcome = TestSupport::runInChild([&] { return shown(page.text); });
        EXPECT_EQ(outcome.said.substr(0, std::strlen(page.said)), page.said) << outcome.said;
        if (TestSupport::peakMemoryMeaningful)
            EXPECT_LT(outcome.peakGrowthBytes, uint64_t(64) << 20);
    }
}

// A root that takes the keys must not hold itself: the page goes when its
// last holder lets go.
TEST(HostileXaml, ARootThatHasFocusIsFreedWithItsView) {
    auto root = DynamicPtrCast<FrameworkElement>(XamlReader::Parse("<TextBox" NAMESPACES "/>", "focus.xaml"));
    ASSERT_TRUE(root);
    {
        auto view = GUI::CreateView(root.GetPtr());
        view->SetSize(200, 100);
        view->Update(0);
        EXPECT_TRUE(view->KeyDown(Key_Tab));
        EXPECT_EQ(root->GetFocusedElement(), root.GetPtr());
        root->CaptureMouse();
    }
    EXPECT_EQ(root->GetNumReferences(), 1);
}

// A focused element taken out of the tree no longer has the keys, and its
// old root does not point at it once it is gone.
TEST(HostileXaml, AFocusedElementLeavingTheTreeLosesFocus) {
    auto root = DynamicPtrCast<Panel>(XamlReader::Parse(
        "<StackPanel" NAMESPACES "><Button x:Name=\"a\" Width=\"50\" Height=\"20\"/></StackPanel>", "focus.xaml"));
    ASSERT_TRUE(root);
    auto view = GUI::CreateView(root.GetPtr());
    view->SetSize(200, 100);
    view->Update(0);
    ASSERT_TRUE(view->KeyDown(Key_Tab));
    ASSERT_NE(root->GetFocusedElement(), nullptr);
    root->ClearChildren();
    view->Update(0);
    EXPECT_EQ(root->GetFocusedElement(), nullptr);
    EXPECT_FALSE(view->KeyDown(Key_Tab));
}

} // namespace
