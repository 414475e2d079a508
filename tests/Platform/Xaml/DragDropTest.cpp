/*
 * Runs drag and drop through a view's mouse and key input and records which drag events a target
 * receives, in order. A press on the source starts the drag from inside its own handler; the moves
 * that follow enter and leave an element that allows drops, and a release or Escape ends it. The
 * same source, target and log serve both halves of the test, so the log is cleared in between.
 */
#include "Platform/Xaml/DragDrop.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

using namespace Xaml;

namespace {

Ptr<View> load(const std::string& body) {
    auto root = DynamicPtrCast<FrameworkElement>(
        XamlReader::Parse(std::string("<Page ") + XamlTest::header() + ">" + body + "</Page>", "drag.xaml"));
    auto view = GUI::CreateView(root.GetPtr());
    view->SetSize(400, 300);
    view->Update(0);
    return view;
}

// The boxes stand apart along the top: x 10 is on the source, 110 on the bin and 210 on the wall.
// The wall does not allow drops, and neither does the bin's child itself, so a hit on that child
// has to count for the bin around it.
const char* const board = R"(
  <Canvas>
    <Border x:Name="source" Canvas.Left="0" Canvas.Top="0" Width="50" Height="50" Background="Red"/>
    <Border x:Name="bin" Canvas.Left="100" Canvas.Top="0" Width="50" Height="50" Background="Blue" AllowDrop="True">
      <Border x:Name="inBin" Width="20" Height="20" Background="Green"/>
    </Border>
    <Border x:Name="wall" Canvas.Left="200" Canvas.Top="0" Width="50" Height="50" Background="Gray"/>
  </Canvas>)";

TEST(XamlDragDrop, ADragVisitsTargetsThatAllowDropsAndDropsOnRelease) {
    auto view = load(board);
    auto* page = view->GetContent();
    auto* source = page->FindName<Border>("source");
    std::vector<std::string> seen;
    Ptr<BaseObject> dropped;
    auto* bin = page->FindName<Border>("bin");
    // Each handler copies the pointer to its event, so one lambda can log the event's name and
    // recognise the drop, whose arguments carry the data.
    for (auto* event : {&DragDrop::DragEnterEvent, &DragDrop::DragLeaveEvent, &DragDrop::DropEvent})
        bin->AddHandler(*event, [&seen, &dropped, event](BaseObject*, const RoutedEventArgs& args) {
            seen.push_back(event->name);
            if (event == &DragDrop::DropEvent)
                dropped = static_cast<const DragEventArgs&>(args).data;
        });
    auto data = MakePtr<BoxedValue>(Value(std::string("tree")));
    source->AddHandler(UIElement::MouseLeftButtonDownEvent, [&](BaseObject*, const RoutedEventArgs& args) {
        DragDrop::DoDragDrop(source, data, DragDropEffects_Move);
        // Marks the press as taken, after the drag has begun.
        args.handled = true;
    });

    view->MouseButtonDown(10, 10, MouseButton::Left);
    EXPECT_TRUE(DragDrop::IsDragging(page));
    EXPECT_TRUE(view->MouseMove(110, 10));
    EXPECT_TRUE(view->MouseMove(105, 5)) << "the bin's own child is part of the bin";
    EXPECT_TRUE(view->MouseMove(210, 10));
    EXPECT_TRUE(view->MouseMove(120, 30));
    EXPECT_TRUE(view->MouseButtonUp(120, 30, MouseButton::Left));
    EXPECT_FALSE(DragDrop::IsDragging(page));
    // The move inside the bin adds nothing, the move to the wall leaves it, and coming back enters
    // it again. A drop ends the visit without a DragLeave.
    EXPECT_EQ(seen, (std::vector<std::string>{"DragEnter", "DragLeave", "DragEnter", "Drop"}));
    // The target gets the very object the drag began with, not an equal one.
    EXPECT_EQ(dropped.GetPtr(), data.GetPtr());

    // Escape ends a drag without a drop; a release on a wall drops nothing.
    seen.clear();
    view->MouseButtonDown(10, 10, MouseButton::Left);
    view->MouseMove(110, 10);
    // Escape over the bin gives it the DragLeave that completes the pair expected below.
    EXPECT_TRUE(view->KeyDown(Key_Escape));
    view->MouseButtonDown(10, 10, MouseButton::Left);
    // The third drag goes straight from source to wall, so the bin sees nothing of it.
    view->MouseButtonUp(210, 10, MouseButton::Left);
    EXPECT_EQ(seen, (std::vector<std::string>{"DragEnter", "DragLeave"}));
    // A drag that permits no effect does not start, and the call says so.
    EXPECT_FALSE(DragDrop::DoDragDrop(source, data, DragDropEffects_None));
}

} // namespace
