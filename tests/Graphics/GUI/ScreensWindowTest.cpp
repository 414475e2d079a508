// Screens in a real kit window: a page bound through a screen interface with
// a tutorial notification and an anchor, and a nine-slice frame, drawn and
// read back (screenshots are left in the build folder). Needs an X display
// (xvfb-run).
#include "Graphics/GUI/DHNoesis/Elements/TutorialAnchor.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialNotification.h"
#include "Graphics/GUI/DHNoesis/ViewInterface.h"
#include "Platform/Xaml/Components.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/RangeBase.h"
#include "Platform/Xaml/TextBlock.h"
#include "UiWindow.h"

#include <gtest/gtest.h>

using namespace Graphics::GUI::DHNoesis;
using namespace UiWindow;

namespace {

// The game's UI folder with the test's own pages (and pictures) beside it.
class UiCopy {
public:
    UiCopy() { std::filesystem::copy(gameUi, root.path(), std::filesystem::copy_options::recursive); }
    void write(const std::string& relative, const std::string& text) { ConfigSupport::writeFile(root / relative, text); }
    TempFolder root;
};

// A page class of our own, made by the screen's factory like the game's pages.
class TestPage : public Xaml::Page {
    XAML_DECLARE_TYPE(TestPage)
public:
    TestPage() : registry(currentRegistry) {}
    Util::ObjectRegistry* registry;
};
XAML_IMPLEMENT_TYPE(TestPage, "Tests.TestPage", &Xaml::Page::StaticGetClassType())

// A full-window screen over one page, as the game's screens place theirs.
class TestScreen : public ViewInterface {
public:
    TestScreen(Manager& manager, const std::string& path, Util::ObjectRegistry& registry) : ViewInterface(&manager, path) {
        static std::mutex classLock;
        page = dynamic_cast<TestPage*>(createPage("Tests.TestPage", [] { return new TestPage(); }, registry, classLock));
        relativeSize = {1, 1};
        absoluteSize = {0, 0};
    }
    TestPage* page = nullptr;
    Xaml::View& getView() { return **view.lock(); }
};

void clearScene() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0.25f, 0.0f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void screenshot(const Kit::Surface8u& shot, const std::string& name) {
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/" + name, shot);
}

const char* const pageHeader = R"(<test:TestPage xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
      xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml" xmlns:test="clr-namespace:Tests"
      xmlns:durnholt="clr-namespace:durnholt" xmlns:ext="clr-namespace:NoesisGUIExtensions" FontFamily="Rajdhani">)";

TEST(ScreensWindow, ATutorialNotificationShowsItsTextPictureProgressAndArrow) {
    UiCopy ui;
    ui.write("pages/Tutorial.xaml", std::string(pageHeader) + R"(
      <Grid>
        <durnholt:TutorialNotification x:Name="Tutorial" Margin="20" HorizontalAlignment="Left" VerticalAlignment="Top"/>
        <durnholt:TutorialAnchor x:Name="Anchor" Id="PLAY" Position="Right" Margin="480,60,0,0"
                                 HorizontalAlignment="Left" VerticalAlignment="Top"/>
      </Grid>
    </test:TestPage>)");
    const bool ran = runInWindow([](Kit::Window& window, Manager& manager, Util::Config&) {
        Util::ObjectRegistry registry;
        auto owned = std::make_unique<TestScreen>(manager, "pages/Tutorial.xaml", registry);
        TestScreen& screen = *owned;
        ASSERT_TRUE(screen.page) << "the page was not made by the screen's factory";
        EXPECT_EQ(screen.page->registry, &registry);
        EXPECT_FALSE(Xaml::IsComponentRegistered("Tests.TestPage")) << "the page class stays registered";
        auto* notification = screen.page->FindName<Elements::TutorialNotification>("Tutorial");
        ASSERT_TRUE(notification);
        // A page's content joins the screen with its first layout, and its anchors with it.
        EXPECT_FALSE(manager.getTutorials().findAnchor("PLAY"));
        screen.drawView({windowWidth, windowHeight});
        ASSERT_EQ(manager.getTutorials().findAnchor("PLAY"), screen.page->FindName<Elements::TutorialAnchor>("Anchor"));
        manager.getTutorials().showAllAnchors();

        notification->setContent("tutorial_intro_welcome", "images/flags/en.png", false, false);
        notification->setProgress(0.5f);
        notification->setFocusEngaged(true);
        clearScene();
        screen.drawView({windowWidth, windowHeight});
        const Kit::Surface8u shot = readWindow();
        screenshot(shot, "ui_tutorial_notification.png");

        Xaml::View& view = screen.getView();
        EXPECT_EQ(view.GetWidth(), static_cast<uint32_t>(windowWidth));
        const auto bounds = [&](const char* name) {
            auto* element = notification->FindName<Xaml::FrameworkElement>(name);
            return element ? WindowPixels::bounds(*element, view.GetScale()) : Xaml::Rect{};
        };
        const Xaml::Rect text = bounds("TextContent"), picture = bounds("ImageContent"), bar = bounds("ProgressBar");
        ASSERT_GT(text.width, 100);
        const auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
        EXPECT_GT(countPixels(shot, text, white), 300) << "no text drawn";

        // The flag, a white field with a red cross, as large as the box lets it be.
        EXPECT_EQ(picture.height, 160);
        EXPECT_EQ(picture.width, 240);
        const auto red = [](const uint8_t* p) { return near(p, 200, 16, 46, 20); };
        EXPECT_GT(countPixels(shot, picture, red), 250) << "no picture shown";
        EXPECT_TRUE(near(shot.getData(static_cast<int>(picture.x) + 4, static_cast<int>(picture.y) + 4), 250, 250, 250));

        // Half the bar in its fill colour, half in its track.
        const int barY = static_cast<int>(bar.y + bar.height / 2);
        EXPECT_TRUE(near(shot.getData(static_cast<int>(bar.x + bar.width * 0.25f), barY), 0xDE, 0xBA, 0x60));
        EXPECT_TRUE(near(shot.getData(static_cast<int>(bar.x + bar.width * 0.75f), barY), 0x33, 0x40, 0x4E));

        // The arrow turned to point right: its stem fills the left quarter more
        // than its tip fills the right one, or its head the top one.
        const Xaml::Rect arrow =
            WindowPixels::bounds(*screen.page->FindName<Xaml::FrameworkElement>("Anchor"), view.GetScale());
        const auto yellow = [](const uint8_t* p) { return near(p, 255, 214, 64, 30); };
        const float quarter = arrow.width / 4;
        const int left = countPixels(shot, {arrow.x, arrow.y, quarter, arrow.height}, yellow);
        const int right = countPixels(shot, {arrow.x + 3 * quarter, arrow.y, quarter, arrow.height}, yellow);
        const int top = countPixels(shot, {arrow.x, arrow.y, arrow.width, quarter}, yellow);
        EXPECT_GT(left, right + 15) << "the arrow does not point right (" << left << " " << right << " " << top << ")";
        EXPECT_GT(left, top + 15) << "the arrow does not point right (" << left << " " << right << " " << top << ")";

        // Disengaged, the notification leaves the scene alone.
        notification->setFocusEngaged(false);
        clearScene();
        screen.drawView({windowWidth, windowHeight});
        const Kit::Surface8u after = readWindow();
        const auto scene = [](const uint8_t* p) { return near(p, 64, 0, 64, 2); };
        EXPECT_EQ(countPixels(after, text, scene), static_cast<int>(text.width) * static_cast<int>(text.height));

        // The screen takes window input in the page's coordinates; once gone, the game gets it.
        auto* next = notification->FindName<Xaml::Button>("NextButton");
        int nexts = 0;
        Util::Listener listener;
        notification->nextClicked.connect(listener, [&](const bool&) { ++nexts; });
        notification->setFocusEngaged(true);
        screen.drawView({windowWidth, windowHeight});
        const glm::ivec2 at = WindowPixels::centre(*next, view.GetScale());
        Kit::MouseEvent press(&window, Kit::MouseEvent::LEFT, at, Kit::LEFT_DOWN, 0, 0), release = press;
        window.getSignalMouseDown().emitEvent(press);
        window.getSignalMouseUp().emitEvent(release);
        EXPECT_TRUE(press.isHandled());
        EXPECT_EQ(nexts, 1);
        owned.reset();
        Kit::MouseEvent later(&window, Kit::MouseEvent::LEFT, at, Kit::LEFT_DOWN, 0, 0);
        window.getSignalMouseDown().emitEvent(later);
        EXPECT_FALSE(later.isHandled());
    }, "", ui.root.path());
    if (!ran)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
}

// Nine colours, one for each part of a 48 by 48 image cut at 12 pixels.
const uint8_t partColours[9][3] = {{220, 40, 40}, {40, 200, 40}, {40, 40, 220}, {220, 220, 40}, {40, 220, 220},
                                   {220, 40, 220}, {250, 140, 20}, {140, 20, 250}, {20, 250, 140}};

void writeNineColours(const std::filesystem::path& path) {
    Kit::Surface8u image(48, 48, true);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const int part = (y < 12 ? 0 : y < 36 ? 1 : 2) * 3 + (x < 12 ? 0 : x < 36 ? 1 : 2);
            uint8_t* pixel = image.getData(x, y);
            for (int c = 0; c < 3; ++c)
                pixel[c] = partColours[part][c];
            pixel[3] = 255;
        }
    std::filesystem::create_directories(path.parent_path());
    Kit::writeImage(path, image);
}

TEST(ScreensWindow, ANineSliceFramePutsEachPartWhereItBelongs) {
    UiCopy ui;
    writeNineColours(ui.root / "images" / "nine.png");
    ui.write("pages/Frames.xaml", std::string(pageHeader) + R"(
      <Page.Resources>
        <ResourceDictionary Source="controls/NineSliceImage.xaml"/>
      </Page.Resources>
      <Canvas>
        <ext:NineSliceImage x:Name="Frame" Canvas.Left="40" Canvas.Top="30" Width="200" Height="120"
                            ImageSource="images/nine.png" Slices="12"/>
        <ext:NineSliceImage x:Name="Panel" Canvas.Left="300" Canvas.Top="30" Width="300" Height="200"
                            ImageSource="images/frames/panel.png" Slices="12" Padding="20">
          <TextBlock Text="DURNHOLT" FontSize="32" Foreground="White"/>
        </ext:NineSliceImage>
      </Canvas>
    </test:TestPage>)");
    const bool ran = runInWindow([](Kit::Window&, Manager& manager, Util::Config&) {
        Util::ObjectRegistry registry;
        TestScreen screen(manager, "pages/Frames.xaml", registry);
        ASSERT_TRUE(screen.page);
        clearScene();
        screen.drawView({windowWidth, windowHeight});
        const Kit::Surface8u shot = readWindow();
        screenshot(shot, "ui_nine_slice.png");

        // Corners keep 12 pixels, edges stretch along the frame, the middle fills it.
        const float xs[] = {40, 52, 228, 240}, ys[] = {30, 42, 138, 150};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                const uint8_t* colour = partColours[row * 3 + column];
                // Away from the seams, where a stretched part blends with its neighbour's texels.
                const Xaml::Rect part{xs[column] + 4, ys[row] + 4, xs[column + 1] - xs[column] - 8, ys[row + 1] - ys[row] - 8};
                const int wanted = countPixels(shot, part, [&](const uint8_t* p) {
                    return near(p, colour[0], colour[1], colour[2], 6);
                });
                EXPECT_EQ(wanted, static_cast<int>(part.width) * static_cast<int>(part.height))
                    << "part " << row << ", " << column;
            }
        const auto scene = [](const uint8_t* p) { return near(p, 64, 0, 64, 2); };
        EXPECT_EQ(countPixels(shot, {40, 152, 200, 20}, scene), 200 * 20) << "the frame reaches below its box";
        EXPECT_EQ(countPixels(shot, {242, 30, 40, 120}, scene), 40 * 120) << "the frame reaches right of its box";

        // The game's own panel: its studded corners and the content inside.
        EXPECT_TRUE(near(shot.getData(306, 36), 222, 186, 96, 20));
        const auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
        EXPECT_GT(countPixels(shot, {320, 50, 200, 40}, white), 150) << "no content inside the frame";
    }, "", ui.root.path());
    if (!ran)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
}

} // namespace

// Two pages with a button in one place: the page drawn last is seen on top
// and takes the click, whichever screen joined the manager first; drawn in
// the other order, the other page takes it.
TEST(ScreensWindow, TheScreenDrawnLastTakesAClickWherePagesOverlap) {
    UiCopy ui;
    ui.write("pages/Button.xaml", std::string(pageHeader) + R"(
      <Grid>
        <Button x:Name="Press" Margin="100,100,0,0" Width="120" Height="40"
                HorizontalAlignment="Left" VerticalAlignment="Top" Content="PRESS"/>
      </Grid>
    </test:TestPage>)");
    const bool ran = runInWindow([](Kit::Window& window, Manager& manager, Util::Config&) {
        Util::ObjectRegistry registry;
        TestScreen under(manager, "pages/Button.xaml", registry), over(manager, "pages/Button.xaml", registry);
        std::string clicked;
        for (auto [screen, name] : {std::pair{&under, "under"}, std::pair{&over, "over"}}) {
            ASSERT_TRUE(screen->page);
            screen->page->FindName<Xaml::Button>("Press")->AddHandler(
                Xaml::ButtonBase::ClickEvent,
                [&clicked, name = name](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) { clicked += name; });
        }
        const auto drawnThenClicked = [&](TestScreen& first, TestScreen& last) {
            clearScene();
            first.drawView({windowWidth, windowHeight});
            last.drawView({windowWidth, windowHeight});
            clicked.clear();
            const glm::ivec2 at = WindowPixels::centre(*last.page->FindName<Xaml::Button>("Press"), last.getView().GetScale());
            auto press = Kit::MouseEvent(&window, Kit::MouseEvent::LEFT, at, Kit::LEFT_DOWN, 0, 0);
            auto release = Kit::MouseEvent(&window, Kit::MouseEvent::LEFT, at, Kit::LEFT_DOWN, 0, 0);
            window.getSignalMouseDown().emitEvent(press);
            window.getSignalMouseUp().emitEvent(release);
            return clicked;
        };
        EXPECT_EQ(drawnThenClicked(under, over), "over");
        EXPECT_EQ(drawnThenClicked(over, under), "under");
        EXPECT_EQ(drawnThenClicked(under, over), "over");
    }, "", ui.root.path());
    if (!ran)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
}
