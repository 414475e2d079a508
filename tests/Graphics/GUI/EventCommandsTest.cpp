// Commands bound to an element's own pointer events through the attached
// "durnholt:EventCommands" properties, driven through a view without a window.
#include "Graphics/GUI/DHNoesis/Elements/EventCommands.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Platform/Xaml/DragDrop.h"
#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Graphics::GUI::DHNoesis::Elements::EventCommands;

// A view model whose commands write what they were handed into one log.
class Cell : public Xaml::NotifyPropertyChangedBase {
public:
    // The handlers keep a reference to the caller's log, so the log has to outlive the cell and
    // its commands.
    explicit Cell(std::vector<std::string>& log) {
        // Builds one handler per label. The label is captured by value because the parameter is
        // gone once logAs returns, while the log is shared by reference so that entries from
        // different commands keep their order.
        const auto logAs = [&log](std::string what) {
            return [&log, what](const Xaml::Value& parameter) {
                // The cast gives null for anything that is not an element, and such a parameter is
                // logged as text: cell A under "left" gives "left element A", while the strip's
                // "2" under "enter" gives "enter 2".
                auto* element = dynamic_cast<Xaml::FrameworkElement*>(Xaml::asObject(parameter));
                log.push_back(what + " " + (element ? "element " + element->GetName() : Xaml::asString(parameter)));
            };
        };
        left->SetExecuteFunc(logAs("left"));
        right->SetExecuteFunc(logAs("right"));
        enter->SetExecuteFunc(logAs("enter"));
        leave->SetExecuteFunc(logAs("leave"));
        dragEnter->SetExecuteFunc(logAs("drag"));
    }
    // The getters lend raw pointers for the bindings to read; the Ptr members below keep the
    // commands alive.
    Xaml::DelegateCommand* getLeft() const { return left.GetPtr(); }
    Xaml::DelegateCommand* getRight() const { return right.GetPtr(); }
    Xaml::DelegateCommand* getEnter() const { return enter.GetPtr(); }
    Xaml::DelegateCommand* getLeave() const { return leave.GetPtr(); }
    Xaml::DelegateCommand* getDragEnter() const { return dragEnter.GetPtr(); }

    // Member initialisers run before the constructor body, so the commands already exist when it
    // attaches their handlers.
    Xaml::Ptr<Xaml::DelegateCommand> left = Xaml::MakePtr<Xaml::DelegateCommand>();
    Xaml::Ptr<Xaml::DelegateCommand> right = Xaml::MakePtr<Xaml::DelegateCommand>();
    Xaml::Ptr<Xaml::DelegateCommand> enter = Xaml::MakePtr<Xaml::DelegateCommand>();
    Xaml::Ptr<Xaml::DelegateCommand> leave = Xaml::MakePtr<Xaml::DelegateCommand>();
    Xaml::Ptr<Xaml::DelegateCommand> dragEnter = Xaml::MakePtr<Xaml::DelegateCommand>();
};

class EventCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The page in load() uses these attached properties and the type registered below, so both
        // registrations come before any parsing.
        EventCommands::registerProperties();
        Xaml::Reflection::RegisterType<Cell>("Tests.EventCell", [](Xaml::TypeClassBuilder<Cell>& type) {
            // These names are the paths the page binds to. Renaming one here without changing its
            // "{Binding ...}" would leave that command unbound.
            type.AddProperty<Xaml::DelegateCommand*>("Left", &Cell::getLeft);
            type.AddProperty<Xaml::DelegateCommand*>("Right", &Cell::getRight);
            type.AddProperty<Xaml::DelegateCommand*>("Enter", &Cell::getEnter);
            type.AddProperty<Xaml::DelegateCommand*>("Leave", &Cell::getLeave);
            type.AddProperty<Xaml::DelegateCommand*>("DragEnter", &Cell::getDragEnter);
        });
    }

    // Two cells side by side, 100 pixels wide each, and a slider-like strip
    // below them that hands its corner as text.
    Xaml::Ptr<Xaml::View> load() {
        // With these sizes A covers x 0 to 100 and B x 100 to 200, both at y 0 to 50, and the
        // strip covers x 0 to 200 at y 100 to 130. The tests' pointer positions depend on this
        // layout. The root's transparent background still takes part in hit testing.
        const std::string page = R"(<Grid xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
              xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml" xmlns:durnholt="clr-namespace:durnholt"
              Background="Transparent">
          <StackPanel Orientation="Horizontal" VerticalAlignment="Top" HorizontalAlignment="Left">
            <Grid x:Name="A" Width="100" Height="50" Background="#ff0000" AllowDrop="True"
                  durnholt:EventCommands.LeftDown="{Binding Left}" durnholt:EventCommands.RightDown="{Binding Right}"
                  durnholt:EventCommands.DragEnter="{Binding DragEnter}"/>
            <Grid x:Name="B" Width="100" Height="50" Background="#00ff00" AllowDrop="True"
                  durnholt:EventCommands.LeftDown="{Binding Left}" durnholt:EventCommands.DragEnter="{Binding DragEnter}"/>
          </StackPanel>
          <Border x:Name="Strip" Width="200" Height="30" Margin="0,100,0,0" Background="#0000ff"
                  VerticalAlignment="Top" HorizontalAlignment="Left" durnholt:EventCommands.Parameter="2"
                  durnholt:EventCommands.MouseEnter="{Binding Enter}" durnholt:EventCommands.MouseLeave="{Binding Leave}"/>
        </Grid>)";
        auto root = Xaml::DynamicPtrCast<Xaml::FrameworkElement>(Xaml::XamlReader::Parse(page, "event commands"));
        // Child elements inherit the data context, so one cell serves the bindings of A, B and the
        // strip.
        root->SetDataContext(cell.GetPtr());
        auto view = Xaml::GUI::CreateView(root.GetPtr());
        // The size and the first update lay the page out; before that the elements have no area
        // for a pointer position to hit.
        view->SetSize(400, 300);
        view->Update(0);
        return view;
    }

    // Declared before the cell so that it is constructed first and destroyed last, as the cell's
    // handlers refer to it.
    std::vector<std::string> log;
    Xaml::Ptr<Cell> cell = Xaml::MakePtr<Cell>(log);
};

TEST_F(EventCommandsTest, PointerEventsRunTheBoundCommandsWithTheElementOrTheGivenText) {
    auto view = load();
    // (150, 115) lies inside the strip, and (150, 200) is below its lower edge at 130, so the two
    // moves give one enter and one leave.
    view->MouseMove(150, 115);
    view->MouseMove(150, 200);
    view->MouseButtonDown(50, 25, Xaml::MouseButton::Left);
    view->MouseButtonUp(50, 25, Xaml::MouseButton::Left);
    view->MouseButtonDown(50, 25, Xaml::MouseButton::Right);
    view->MouseButtonUp(50, 25, Xaml::MouseButton::Right);
    // B has no right-button command: nothing runs.
    view->MouseButtonDown(150, 25, Xaml::MouseButton::Right);
    view->MouseButtonUp(150, 25, Xaml::MouseButton::Right);
    // The strip passes its Parameter text, while A sets none and passes itself. The exact
    // comparison also proves that the releases and the right press on B added nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"enter 2", "leave 2", "left element A", "right element A"}));
}

TEST_F(EventCommandsTest, ACommandBoundAgainStillRunsOncePerEvent) {
    auto view = load();
    auto* a = view->GetContent()->FindName<Xaml::Grid>("A");
    ASSERT_NE(a, nullptr);
    // Clearing the property takes the binding away, so the next click must leave the log empty.
    a->ClearValue(EventCommands::LeftDownProperty());
    view->MouseButtonDown(50, 25, Xaml::MouseButton::Left);
    view->MouseButtonUp(50, 25, Xaml::MouseButton::Left);
    EXPECT_TRUE(log.empty());
    // The same command is set directly this time. A handler left over from the first binding would
    // show up as a second "left element A".
    a->SetValue(EventCommands::LeftDownProperty(), Xaml::Value(Xaml::Ptr<Xaml::BaseObject>(cell->left.GetPtr())));
    view->MouseButtonDown(50, 25, Xaml::MouseButton::Left);
    view->MouseButtonUp(50, 25, Xaml::MouseButton::Left);
    EXPECT_EQ(log, (std::vector<std::string>{"left element A"}));
}

TEST_F(EventCommandsTest, ADragStartedByTheLeftCommandEntersTheCellsItCrosses) {
    auto view = load();
    // Replaces the logging handler, so the left press starts a drag and only drag entries reach
    // the log. The pressed element is both the source and the data of the drag.
    cell->left->SetExecuteFunc([](const Xaml::Value& parameter) {
        auto* element = dynamic_cast<Xaml::UIElement*>(Xaml::asObject(parameter));
        Xaml::DragDrop::DoDragDrop(element, Xaml::Ptr<Xaml::BaseObject>(element), Xaml::DragDropEffects_Copy);
    });
    view->MouseMove(50, 25);
    view->MouseButtonDown(50, 25, Xaml::MouseButton::Left);
    // Moving within A enters A, x 150 enters B, and coming back to 60 enters A a second time:
    // three entries for three crossings.
    view->MouseMove(60, 25);
    view->MouseMove(150, 25);
    view->MouseMove(60, 25);
    // The release ends the drag, so the last move over B must not add a fourth entry.
    view->MouseButtonUp(60, 25, Xaml::MouseButton::Left);
    view->MouseMove(150, 25);
    EXPECT_EQ(log, (std::vector<std::string>{"drag element A", "drag element B", "drag element A"}));
}

} // namespace
