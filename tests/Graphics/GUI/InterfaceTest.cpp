/*
 * Runs developer windows in real ImGui frames that have no window behind them, then reads the
 * result back from ImGui's own state. A test opens a frame through makeTestContext, draws an
 * interface tree, a manager, a font scope or the tweaker into it, and ends the frame with
 * render(). Recorders append to a list owned by the test, so the order of that list is the order
 * of drawing. The tweaker is one shared instance, so tests that show it hide it again for those
 * that follow.
 */
#include "Graphics/GUI/Components/ScopedFont.h"
#include "Graphics/GUI/ImGui/TestContext.h"
#include "Graphics/GUI/Interface.h"
#include "Graphics/GUI/Interfaces/FPSInterface.h"
#include "Graphics/GUI/Interfaces/GUITweaker.h"
#include "Graphics/GUI/Manager.h"
#include "Support/GLTest.h"
#include "Util/Assert.h"

#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Draws a window named after itself and notes that it did.
class Recording : public Graphics::GUI::Interface {
public:
    Recording(std::string name, std::vector<std::string>& drawn) : name(std::move(name)), drawn(drawn) {}
    void draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) override {
        drawn.push_back(name);
        ImGui::Begin(name.c_str());
        // ImGui needs an End for every Begin, even when Begin returns false, so its result is not
        // looked at.
        ImGui::End();
    }
    std::string name;
    // Held by reference and shared by the recorders of a test, so the list must outlive them.
    std::vector<std::string>& drawn;
};

const auto frameTime = Simulation::Data::TimeElapsed::fixedFrame();

using InterfaceTest = GLTest;

TEST_F(InterfaceTest, ATreeDrawsWhatIsVisibleAndSizesEverything) {
    struct Case {
        const char* name;
        bool parentVisible;
        bool drawChildren;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {"all visible", true, true, {"parent", "child", "grandchild"}},
        {"hidden parent", false, true, {}},
        {"children not drawn", true, false, {"parent"}},
    };
    for (const Case& c : cases) {
        auto context = makeTestContext({320, 240});
        std::vector<std::string> drawn;
        Recording parent("parent", drawn), child("child", drawn), grandchild("grandchild", drawn);
        parent.addInterface(&child);
        child.addInterface(&grandchild);
        parent.setVisible(c.parentVisible);
        parent.drawChildren = c.drawChildren;
        parent.drawTree({320, 240}, frameTime);
        EXPECT_EQ(drawn, c.drawn) << c.name;
        // Checked on the deepest node in all three cases: the size must come down even through a
        // hidden parent or one that does not draw its children.
        EXPECT_EQ(grandchild.getSize(), glm::ivec2(320, 240)) << c.name;
        context->render();
    }
}

// ImGui keeps Windows from back to front and appends a new one at the end, so without later focus
// changes this is the order of first Begin. Its built-in fallback window is left out by the
// "##Default" in its name.
std::vector<std::string> windowsInCreationOrder() {
    std::vector<std::string> names;
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::string(window->Name).find("##Default") == std::string::npos)
            names.emplace_back(window->Name);
    return names;
}

TEST_F(InterfaceTest, TheManagerDrawsByNameThenTheTweakerAndStartsEverythingHidden) {
    auto context = makeTestContext({320, 240});
    Graphics::GUI::Manager manager(context.get());
    for (const auto& [name, interface] : manager.interfaces)
        EXPECT_FALSE(interface->isVisible()) << name;
    EXPECT_FALSE(Graphics::GUI::Interfaces::GUITweaker::instance().isVisible());

    std::vector<std::string> drawn;
    // Added out of order on purpose: the manager has to draw them as alpha, middle, zeta. The
    // tweaker still comes last, although a capital G would sort before them.
    for (const char* name : {"zeta", "alpha", "middle"})
        manager.interfaces[name] = std::make_shared<Recording>(name, drawn);
    Graphics::GUI::Interfaces::GUITweaker::instance().setVisible(true);
    manager.draw(320, 240, frameTime);
    // Hidden again at once, because the check above that it starts hidden would fail on a state
    // left by another test.
    Graphics::GUI::Interfaces::GUITweaker::instance().setVisible(false);

    EXPECT_EQ(windowsInCreationOrder(), (std::vector<std::string>{"alpha", "middle", "zeta", "GUI Tweaker"}));
    // The look stays set for windows drawn after the manager in the frame.
    EXPECT_FLOAT_EQ(ImGui::GetStyle().WindowRounding, 4.0f);
    EXPECT_FLOAT_EQ(ImGui::GetStyle().WindowPadding.x, 0.0f);
    EXPECT_EQ(ImGui::GetCurrentContext()->ColorStack.Size, 0);
    // The frame-rate window is fed the frame rate the context measures.
    auto* fps = dynamic_cast<Graphics::GUI::Interfaces::FPSInterface*>(manager.interfaces.at("fps").get());
    ASSERT_NE(fps, nullptr);
    // Without this, the comparison below would also pass with both rates at zero.
    EXPECT_GT(fps->getFps(), 0.0f);
    EXPECT_FLOAT_EQ(fps->getFps(), ImGui::GetIO().Framerate);
    context->render();

    // Between a render and the next frame start there is nothing to draw into.
    drawn.clear();
    manager.draw(320, 240, frameTime);
    // The recorders are still registered and visible, so an empty list means the manager itself
    // held back.
    EXPECT_TRUE(drawn.empty());
}

TEST_F(InterfaceTest, AFontThatWasNotLoadedIsReportedAndNothingIsPushed) {
    auto context = makeTestContext({320, 240}, {13.0f, 18.0f});
    ImGui::Begin("fonts");
    ImFont* before = ImGui::GetFont();
    {
        // Only 13 and 18 are loaded, so 14 has no exact match, and the nearest size is not taken
        // instead.
        Graphics::GUI::Components::ScopedFont missing("HelveticaNeueMed", 14);
        EXPECT_FALSE(missing.isPushed());
        EXPECT_EQ(ImGui::GetFont(), before);
    }
    const auto reports = Util::reportedAssertTexts();
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                            [](const std::string& text) { return text.rfind("font not found", 0) == 0; }));
    {
        Graphics::GUI::Components::ScopedFontMedium medium;
        EXPECT_TRUE(medium.isPushed());
        EXPECT_EQ(ImGui::GetFont(), context->getFont("HelveticaNeueMed", 18));
    }
    // Both scopes have ended: the first must not pop what it never pushed, and the second must pop
    // exactly once.
    EXPECT_EQ(ImGui::GetFont(), before);
    ImGui::End();
    context->render();
}

TEST_F(InterfaceTest, TheTweakerShowsEachEntryForOneFrame) {
    auto context = makeTestContext({320, 240});
    auto& tweaker = Graphics::GUI::Interfaces::GUITweaker::instance();
    float offset[2] = {1, 2};
    tweaker.add("closed group", "offset", offset);
    tweaker.setVisible(true);
    tweaker.drawTree({320, 240}, frameTime);
    tweaker.setVisible(false);
    // One draw empties the registry, so an entry has to be added again in each frame in which it
    // should show.
    EXPECT_TRUE(tweaker.getRegistry().empty());
    ImGuiWindow* window = ImGui::FindWindowByName("GUI Tweaker");
    ASSERT_NE(window, nullptr);
    context->render();
}

} // namespace
