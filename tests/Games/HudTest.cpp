// The in-game HUD in a test play mode in the real runner: the page over a
// scene of one colour, the hover box and floating texts on driven time, the
// panels keeping their clicks, and the error pop-up, all driven through
// window events. Needs an X display (xvfb-run) and tesseract.
#include "HudHarness.h"

#include "Graphics/GUI/DHNoesis/Elements/TutorialNotification.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/TextBlock.h"

namespace {

using namespace HudTest;
using GameUI::SidebarButton;

// Each scenario runs in a child process: playHud never returns, so EXPECT_EXIT forks and the
// parent judges only the exit code. Inside, playHud runs 20 frames to let the page settle, and the
// scenario then alternates window events with stepped frames and inspects elements or captured
// pixels. Frame time is given to frames() by hand, which makes the delays exact. Checks use
// RUNNER_CHECK because a gtest expectation failing in the child would not reach the parent, and
// pointers are tested again before use since a scenario goes on after a failed check.
class Hud : public RunnerTest {};

// Pixels of a window part that differ clearly from the scene's colour.
int pixelsOffScene(const Kit::Surface8u& shot, const Xaml::Rect& r) {
    int count = 0;
    // A margin of 4 pixels is left out on each side, so borders and rounded corners do not count.
    // The highest possible result is therefore (width - 8) * (height - 8), the area the callers
    // compare with. A part less than 9 pixels wide or high gives 0.
    for (int y = static_cast<int>(r.y) + 4; y < static_cast<int>(r.y + r.height) - 4; ++y)
        for (int x = static_cast<int>(r.x) + 4; x < static_cast<int>(r.x + r.width) - 4; ++x)
            count += !near(pixelOf(shot, x, y), sceneColour);
    return count;
}

TEST_F(Hud, DrawsOverTheSceneWithTheFiveTopLevelIconsInsideTheirItems) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    // The build item is switched on first, as all five top-level items are
                    // expected below, and the frames after it let the layout follow.
                    runner.sidebar().setBuildVisible(true);
                    runner.frames(4);
                    // One picture serves all checks up to the first click, so pixels and element
                    // positions belong to the same layout.
                    const Kit::Surface8u shot = capture(*runner.getWindow());
                    std::filesystem::create_directories("screenshots");
                    Kit::writeImage("screenshots/hud.png", shot);

                    // In the order expected from top to bottom; the loop checks both identity and
                    // position against it.
                    const SidebarButton topLevel[] = {SidebarButton::BUILD, SidebarButton::IO, SidebarButton::SETTINGS,
                                                      SidebarButton::EDIT, SidebarButton::VIEW_LAYERS};
                    auto* items = runner.sidebar().getItems();
                    RUNNER_CHECK(items->Count() == 5);
                    float lastTop = -1;
                    // The second bound keeps a list that is too short from being read past its end
                    // after the count check has failed.
                    for (int i = 0; i < 5 && i < items->Count(); ++i) {
                        RUNNER_CHECK(items->Get(i)->getId() == topLevel[i]);
                        auto* button = runner.buttonOf(topLevel[i]);
                        RUNNER_CHECK(button != nullptr);
                        if (!button)
                            continue;
                        const Xaml::Rect r = onWindow(*button);
                        // A column down the left edge, each item below the last.
                        RUNNER_CHECK(r.x < 40 && r.width > 40 && r.y > lastTop);
                        lastTop = r.y;
                        // The icon and its face cover the item; the scene shows through nowhere in it.
                        const int inside = pixelsOffScene(shot, r);
                        // The same inner area that pixelsOffScene scans. An item of 64 x 64 has 56
                        // * 56 = 3136 such pixels, of which more than 2822 must differ from the
                        // scene.
                        const int area = static_cast<int>((r.width - 8) * (r.height - 8));
                        RUNNER_CHECK(inside > area * 9 / 10);
                        // The icon is brighter than the face it sits on.
                        int bright = 0;
                        // Counts pixels whose channels add up to more than 450, an average above
                        // 150, over the whole item without the margin. More than 60 of them show
                        // that an icon was drawn and not just the bare face.
                        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
                            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                                const glm::ivec3 p = pixelOf(shot, x, y);
                                bright += p.r + p.g + p.b > 450;
                            }
                        RUNNER_CHECK(bright > 60);
                    }
                    // The page offers every element the HUD looks for.
                    // (The play mode draws no scene, so it has no display manager.)
                    for (const std::string& text : Util::reportedAssertTexts())
                        for (const char* missing : {"could not find", "not found", "Could not find"})
                            if (text.find(missing) != std::string::npos &&
                                text.find("display manager") == std::string::npos) {
                                // Printed because the failed check alone would not say which
                                // element was missing.
                                std::fprintf(stderr, "reported: %s\n", text.c_str());
                                RUNNER_CHECK(false);
                            }
                    // Everywhere else the world shows through.
                    for (glm::ivec2 at : {glm::ivec2{640, 400}, glm::ivec2{300, 600}, glm::ivec2{1000, 300}})
                        RUNNER_CHECK(near(pixelOf(shot, at.x, at.y), sceneColour));

                    // Opened two levels deep, each level beside the button that opened it.
                    RUNNER_CHECK(runner.clickItem(SidebarButton::EDIT) && runner.clickItem(SidebarButton::EDIT_TYPES));
                    // The second level appears only after its parent was clicked, so it gets
                    // further frames before positions are read.
                    runner.frames(2);
                    const Kit::Surface8u open = capture(*runner.getWindow());
                    Kit::writeImage("screenshots/hud_open.png", open);
                    auto* edit = runner.buttonOf(SidebarButton::EDIT);
                    auto* types = runner.buttonOf(SidebarButton::EDIT_TYPES);
                    auto* change = runner.buttonOf(SidebarButton::EDIT_CHANGE);
                    RUNNER_CHECK(edit && types && change && change->GetIsVisible());
                    if (edit && types && change) {
                        const Xaml::Rect e = onWindow(*edit), t = onWindow(*types), c = onWindow(*change);
                        // Each level starts to the right of where the previous one ends, so an
                        // opened group never covers the button that opened it. The innermost item
                        // also sits lower than its parent.
                        RUNNER_CHECK(t.x > e.x + e.width && c.x > t.x + t.width && c.y > t.y);
                        // The same nine-tenths rule as for the top level, now on the new picture.
                        RUNNER_CHECK(pixelsOffScene(open, c) > static_cast<int>((c.width - 8) * (c.height - 8)) * 9 / 10);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Hud, TheHoverBoxShowsTheButtonsTextAfterItsDelayAndHidesSoonAfterTheMouseLeaves) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto* grid = runner.view().FindName<Xaml::Grid>("HoverGrid");
                    RUNNER_CHECK(grid != nullptr);
                    if (!grid)
                        return;
                    // Reads the visibility anew on each call, so it can be asked again after every
                    // step in time.
                    const auto shown = [&] { return grid->GetVisibility() == Xaml::Visibility::Visible; };
                    const glm::ivec2 at = runner.centreOfItem(SidebarButton::EDIT);
                    RUNNER_CHECK(at.x > 0);
                    runner.moveMouse(at);
                    // Three frames of 0.1 s bring the pointer's rest to 0.3 s, where the box must
                    // still be hidden. The next 0.06 s must bring it out, which places the delay
                    // between 0.3 and 0.36 s.
                    runner.frames(3, 0.1);
                    RUNNER_CHECK(!shown());
                    runner.frames(1, 0.06);
                    RUNNER_CHECK(shown());
                    // Ordinary short frames, so the box that has just appeared is laid out and
                    // placed before it is captured and measured.
                    runner.frames(3);
                    const Kit::Surface8u shot = capture(*runner.getWindow());
                    Kit::writeImage("screenshots/hud_hover.png", shot);
                    const Xaml::Rect box = onWindow(*grid);
                    // Over the sidebar: beside it, level with the pointer, and
                    // clear of every button the player may move to next.
                    RUNNER_CHECK(std::abs(box.y + box.height / 2 - at.y) <= 1);
                    for (const auto id : {SidebarButton::IO, SidebarButton::SETTINGS, SidebarButton::EDIT}) {
                        auto* button = runner.buttonOf(id);
                        // A missing button gives an empty rectangle, so the check below fails
                        // without a null pointer being followed.
                        const Xaml::Rect r = button ? onWindow(*button) : Xaml::Rect{};
                        RUNNER_CHECK(button && box.x >= r.x + r.width);
                    }
                    // Only the box's own rectangle is read, so text elsewhere on the page cannot
                    // satisfy the check.
                    const auto text = readText(shot, static_cast<int>(box.x), static_cast<int>(box.y),
                                               static_cast<int>(box.width), static_cast<int>(box.height));
                    RUNNER_CHECK(text && text->find("Shape the terrain") != std::string::npos);
                    if (text)
                        std::fprintf(stderr, "hover box: %s\n", text->c_str());

                    // Leaving: still there for 0.05 s, then gone.
                    runner.moveMouse({640, 400});
                    // After 0.04 s the box must remain and after 0.06 s it must be gone, which
                    // brackets the 0.05 s.
                    runner.frames(1, 0.04);
                    RUNNER_CHECK(shown());
                    runner.frames(1, 0.02);
                    RUNNER_CHECK(!shown());

                    // Leaving before the delay shows nothing.
                    runner.moveMouse(runner.centreOfItem(SidebarButton::SETTINGS));
                    // The pointer rests for 0.2 s, less than the delay. The 0.4 s after it has
                    // left would be enough to show the box if the count simply ran on.
                    runner.frames(1, 0.2);
                    runner.moveMouse({640, 400});
                    runner.frames(4, 0.1);
                    RUNNER_CHECK(!shown());

                    // Near the bottom the box goes above the pointer; at the left edge it stops at 0.
                    runner.moveMouse({4, 700});
                    // No button lies under this point, so the hover is raised directly. The mouse
                    // is moved first because the box takes its place from the pointer.
                    runner.view().onHover("Lower left", true);
                    // A single frame longer than the whole delay shows the box at once; the short
                    // frames after it settle the layout.
                    runner.frames(1, 0.4);
                    runner.frames(3);
                    const Xaml::Rect low = grid->GetViewBounds();
                    RUNNER_CHECK(shown() && low.x == 0);
                    // The box ends 30 pixels above the pointer: one 40 high would start at 700 -
                    // 40 - 30 = 630. Placed level with the pointer it could run past the bottom of
                    // the 720-pixel window.
                    RUNNER_CHECK(static_cast<int>(low.y) == 700 - static_cast<int>(low.height) - 30);
                    runner.view().onHover("", false);
                    // Lets the box hide, so the next part starts without it.
                    runner.frames(2, 0.4);

                    // In an open group the box keeps off the group's next
                    // button below and off the group's own button.
                    RUNNER_CHECK(runner.clickItem(SidebarButton::SETTINGS));
                    const glm::ivec2 rain = runner.centreOfItem(SidebarButton::SETTINGS_RAINFALL);
                    // centreOfItem gives (-1, -1) for a button that is not shown, so this also
                    // proves that the group opened.
                    RUNNER_CHECK(rain.x > 0);
                    runner.moveMouse(rain);
                    runner.frames(3, 0.1);
                    // Three more ordinary frames bring the rest to about 0.35 s, past the delay,
                    // and give the layout time to follow.
                    runner.frames(3);
                    RUNNER_CHECK(shown());
                    Kit::writeImage("screenshots/hud_hover_in_group.png", capture(*runner.getWindow()));
                    const Xaml::Rect inGroup = grid->GetViewBounds();
                    // The group's own button and three of its entries. The box must begin to the
                    // right of them all, so the player can reach the next entry without crossing
                    // it.
                    for (const auto id : {SidebarButton::SETTINGS, SidebarButton::SETTINGS_RAINFALL,
                                          SidebarButton::SETTINGS_LIGHTING, SidebarButton::SETTINGS_TEMPERATURE}) {
                        auto* button = runner.buttonOf(id);
                        const Xaml::Rect r = button ? button->GetViewBounds() : Xaml::Rect{};
                        RUNNER_CHECK(button && inGroup.x >= r.x + r.width);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// A greyed tool takes no click but still answers the pointer: its hover box
// gives the tool's text and why it is locked, withheld by the mission or
// waiting for the mission that unlocks it.
TEST_F(Hud, AGreyedToolSaysWhyOnHoverAndIgnoresClicks) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto* grid = runner.view().FindName<Xaml::Grid>("HoverGrid");
                    RUNNER_CHECK(grid != nullptr);
                    if (!grid)
                        return;
                    // Asked only once the pointer has rested on the item, after the click has been
                    // shown to do nothing.
                    const auto shown = [&] { return grid->GetVisibility() == Xaml::Visibility::Visible; };
                    struct Locked {
                        SidebarButton button;
                        const char* reasonKey; // none: the default
                        // One word that tells the two reasons apart in the text read from the
                        // picture.
                        const char* expected;
                        const char* shot;
                    };
                    const Locked cases[] = {
                        {SidebarButton::EDIT, nullptr, "unlocks", "screenshots/hud_hover_locked.png"},
                        {SidebarButton::SETTINGS, "sidebar_locked_withheld", "withholds",
                         "screenshots/hud_hover_withheld.png"},
                    };
                    for (const Locked& c : cases) {
                        auto* item = runner.sidebar().findItem(c.button);
                        RUNNER_CHECK(item != nullptr);
                        if (!item)
                            return;
                        // The first case sets nothing, so it tests the reason an item carries by
                        // default.
                        if (c.reasonKey)
                            item->setLockedReason(c.reasonKey);
                        runner.sidebar().setButtonStates(std::map<SidebarButton, bool>{{c.button, false}});
                        // The page needs frames to grey the button before the click is aimed at
                        // it.
                        runner.frames(3);
                        const glm::ivec2 at = runner.centreOfItem(c.button);
                        RUNNER_CHECK(at.x > 0);
                        runner.click(at);
                        runner.frames(2);
                        // Both cases use items that open a group when clicked while enabled, so
                        // staying closed shows that the click was ignored.
                        RUNNER_CHECK(!item->isExpanded());
                        runner.moveMouse(at);
                        // 0.4 s in all, beyond the hover delay, followed by short frames for the
                        // layout.
                        runner.frames(4, 0.1);
                        runner.frames(3);
                        RUNNER_CHECK(shown());
                        const Kit::Surface8u shot = capture(*runner.getWindow());
                        Kit::writeImage(c.shot, shot);
                        const Xaml::Rect box = onWindow(*grid);
                        const auto text = readText(shot, static_cast<int>(box.x), static_cast<int>(box.y),
                                                   static_cast<int>(box.width), static_cast<int>(box.height));
                        if (text)
                            std::fprintf(stderr, "locked hover box: %s\n", text->c_str());
                        // Both words are required: the first shows that the tool is marked as
                        // locked, the second that the right reason is given.
                        RUNNER_CHECK(text && text->find("Locked") != std::string::npos &&
                                     text->find(c.expected) != std::string::npos);
                        runner.moveMouse({640, 400});
                        // The pointer leaves for longer than the hiding time, so the next case
                        // cannot read the box left by this one.
                        runner.frames(2, 0.4);
                        // Open again, the same button shows its own text only.
                        runner.sidebar().setButtonStates(std::map<SidebarButton, bool>{{c.button, true}});
                        // Holds for the second case too, where a reason was set explicitly: an
                        // enabled item leaves it out of the text even though it was never cleared.
                        RUNNER_CHECK(item->hoverText() == item->getHover());
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Hud, AFloatingTextShowsInItsColourWithABlackOutlineAndIsGoneAfterItsTime) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    // Far enough from the scene's colour that the two cannot be confused when
                    // pixels are counted.
                    const glm::vec4 green{0.2f, 0.9f, 0.25f, 1.0f};
                    runner.view().addOverlayText("+250", {600, 300}, green);
                    runner.frames(2);
                    const Kit::Surface8u shot = capture(*runner.getWindow());
                    Kit::writeImage("screenshots/hud_floating_text.png", shot);
                    int inColour = 0, outline = 0;
                    // The region starts 4 pixels above and to the left of the text's position, so
                    // an outline reaching slightly past it is still counted.
                    for (int y = 296; y < 340; ++y)
                        for (int x = 596; x < 720; ++x) {
                            const glm::ivec3 p = pixelOf(shot, x, y);
                            inColour += near(p, glm::vec3(green));
                            // Channels adding up to less than 40 count as black. Neither the scene
                            // nor the text's colour comes near that, so these pixels can only be
                            // the outline.
                            outline += p.r + p.g + p.b < 40;
                        }
                    RUNNER_CHECK(inColour > 40 && outline > 40);
                    // Nothing of it above or left of its position.
                    for (int x = 560; x < 720; x += 8)
                        RUNNER_CHECK(near(pixelOf(shot, x, 290), sceneColour));

                    // With the two earlier frames the text is about 1.03 s old here and must still
                    // exist. The next 0.1 s takes it to about 1.13 s, when it must be gone.
                    runner.frames(1, 1.0);
                    RUNNER_CHECK(runner.view().overlayTextCount() == 1);
                    runner.frames(1, 0.1);
                    RUNNER_CHECK(runner.view().overlayTextCount() == 0);
                    // The count only shows that the entry was removed; a new picture shows that
                    // the page no longer draws it. Not one pixel may differ this time.
                    const Kit::Surface8u after = capture(*runner.getWindow());
                    int left = 0;
                    for (int y = 296; y < 340; ++y)
                        for (int x = 596; x < 720; ++x)
                            left += !near(pixelOf(after, x, y), sceneColour);
                    RUNNER_CHECK(left == 0);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Hud, ClicksOnAPanelStayOnItAndClicksOnTransparentAreasReachTheWorld) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    int worldClicks = 0;
                    runner.play().getWindow()->addListener("world");
                    // Stands in for the game's own use of the mouse. It counts the presses that
                    // the page did not keep.
                    runner.play().getWindow()->addMouseDownListener("world", [&](Kit::MouseEvent&) {
                        ++worldClicks;
                        return true;
                    });
                    runner.sidebar().setLightingVisible(true);
                    runner.frames(2);
                    // Found by name and required to be visible, since a click at the place of a
                    // hidden panel would prove nothing.
                    auto* panel = runner.view().FindName<Xaml::FrameworkElement>("LightingWidget");
                    RUNNER_CHECK(panel && panel->GetVisibility() == Xaml::Visibility::Visible);
                    runner.click(runner.centreOf(panel));
                    RUNNER_CHECK(worldClicks == 0);
                    // A spot where the page draws nothing. This press must get through, or the
                    // count of zero above could merely mean that the listener never worked.
                    runner.click({640, 500});
                    RUNNER_CHECK(worldClicks == 1);

                    // The page connects "onMouseClick" on the two press events and nothing else.
                    auto element = Xaml::MakePtr<Xaml::Border>();
                    // The first attempt pairs a valid event with an unknown handler name, the
                    // second a known handler with an event it does not serve. Both must be turned
                    // down.
                    RUNNER_CHECK(!runner.view().ConnectEvent(element.GetPtr(), "MouseLeftButtonDown", "onClick"));
                    RUNNER_CHECK(!runner.view().ConnectEvent(element.GetPtr(), "MouseEnter", "onMouseClick"));
                    // Raised before any valid connection, to show that the refused attempts left
                    // no handler attached to the element.
                    Xaml::MouseButtonEventArgs before(Xaml::UIElement::MouseLeftButtonDownEvent, element.GetPtr(), {},
                                                      Xaml::MouseButton::Left);
                    element->RaiseEvent(before);
                    RUNNER_CHECK(!before.handled);
                    for (const char* event : {"MouseLeftButtonDown", "MouseRightButtonDown"})
                        RUNNER_CHECK(runner.view().ConnectEvent(element.GetPtr(), event, "onMouseClick"));
                    // New arguments for each event, because the handled mark stays on the object
                    // that was raised.
                    Xaml::MouseButtonEventArgs left(Xaml::UIElement::MouseLeftButtonDownEvent, element.GetPtr(), {},
                                                    Xaml::MouseButton::Left);
                    Xaml::MouseButtonEventArgs right(Xaml::UIElement::MouseRightButtonDownEvent, element.GetPtr(), {},
                                                     Xaml::MouseButton::Right);
                    element->RaiseEvent(left);
                    element->RaiseEvent(right);
                    RUNNER_CHECK(left.handled && right.handled);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Hud, TheErrorPopUpTakesOneEscapeAndShowsASecondMessageThroughALanguageChange) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    // Held by reference for the whole scenario, so the data behind the pop-up can
                    // be compared with what the page shows.
                    auto& error = *runner.view().getData().getError();
                    auto* popup = runner.view().FindName<Xaml::FrameworkElement>("ErrorPopup");
                    auto* message = runner.view().FindName<Xaml::TextBlock>("ErrorMessage");
                    RUNNER_CHECK(popup && message);
                    if (!popup || !message)
                        return;
                    RUNNER_CHECK(popup->GetVisibility() == Xaml::Visibility::Collapsed);
                    runner.view().showError("The world could not be saved.");
                    runner.frames(2);
                    RUNNER_CHECK(popup->GetVisibility() == Xaml::Visibility::Visible);
                    // A second error while the first is on show replaces it on the page.
                    runner.view().showError("The disk is full.");
                    // The first message is deliberately not closed, so the page must pick up a
                    // changed text while the pop-up is already visible.
                    runner.frames(2);
                    RUNNER_CHECK(message->GetText() == "The disk is full.");
                    // A change of language keeps it.
                    Graphics::GUI::DHNoesis::Localisation::instance().languageChanged();
                    runner.frames(2);
                    RUNNER_CHECK(error.getMessage() == "The disk is full." && message->GetText() == "The disk is full.");
                    const Kit::Surface8u shot = capture(*runner.getWindow());
                    Kit::writeImage("screenshots/hud_error.png", shot);
                    const Xaml::Rect r = onWindow(*popup);
                    // Reading the picture confirms that the message is really drawn in the pop-up
                    // and not just held by the element.
                    const auto text = readText(shot, static_cast<int>(r.x), static_cast<int>(r.y),
                                               static_cast<int>(r.width), static_cast<int>(r.height));
                    RUNNER_CHECK(text && text->find("disk is full") != std::string::npos);

                    // One Escape handler however many messages; Escape closes and stops there.
                    RUNNER_CHECK(error.hasEscapeConnection());
                    runner.pressEscape();
                    runner.frames(2);
                    RUNNER_CHECK(!error.isVisible() && !error.hasEscapeConnection());
                    RUNNER_CHECK(popup->GetVisibility() == Xaml::Visibility::Collapsed);
                    // PlayMode::onEscape would have turned mode 1 into 2, so the unchanged mode
                    // shows that the press ended at the pop-up.
                    RUNNER_CHECK(runner.play().mode == 1);
                    // The next one reaches the game, which pauses.
                    runner.pressEscape();
                    // No frames are needed: the mode changes while the key event is being handled.
                    // It also proves that the closed pop-up no longer takes the key.
                    RUNNER_CHECK(runner.play().mode == 2);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Hud, TheTutorialNotificationIsFoundAndAPageWithoutOneSaysSo) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    // The result is a reference, so a page without the element cannot answer with
                    // null and has to throw, as the second half checks.
                    auto& notification = runner.view().findTutorialNotification();
                    RUNNER_CHECK(notification.GetName() == "TutorialNotification");
                    // A page that never loaded has none of its elements.
                    Graphics::GUI::DHNoesis::currentRegistry = &runner.play().getRegistry();
                    auto other = Xaml::MakePtr<GameUI::GameGUIView>();
                    Graphics::GUI::DHNoesis::currentRegistry = nullptr;
                    bool thrown = false;
                    try {
                        other->findTutorialNotification();
                    } catch (const ObjectNotFound& e) {
                        // The exact text is compared, so an ObjectNotFound raised for some other
                        // element does not pass for this one.
                        thrown = std::string(e.what()) == "could not find tutorial notification";
                    }
                    RUNNER_CHECK(thrown);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
