#pragma once

// A scene display over a small stand-in world, the play mode's debug graph
// and a developer-window context of their own, on a real game window (run
// under xvfb-run). Controls are driven through Dear ImGui itself: an item is
// found by the id its labels make and activated as keyboard navigation
// would, so the page's own drawing decides what the click does.
#include "Display/DisplaySupport.h"
#include "Display/Manager.h"
#include "Games/Components/DebugGraph/Manager.h"
#include "Graphics/GUI/ImGui/TestContext.h"
#include "Graphics/Window.h"
#include "Support/KitWindow.h"

#include <imgui_internal.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace DebugPageHarness {

class DebugPageTest : public KitWindowTest {
protected:
    static constexpr glm::ivec2 cells{64, 48};
    static constexpr glm::ivec2 screen{400, 300};

    void SetUp() override {
        KitWindowTest::SetUp();
        if (!appWindow)
            return;
        world = std::make_unique<DisplaySupport::DisplayWorld>(cells, 16);
        cache = std::make_unique<Display::HeightCache>(world->fetch().getId(), world->fetch().getId(), cells, 16,
                                                       false);
        cache->setPendingHeights(DisplaySupport::flatHeights(cells, 50.0f));
        cache->setPendingOffsets(DisplaySupport::noOffsets(cells));
        cache->processPending();
        display = std::make_unique<Display::Manager>(*world->world, *cache, screen, *world->config);
        display->setCamera(&camera);
        window = std::make_unique<Graphics::Window>(appWindow);
        context = std::make_unique<TestContext>(frameSize, std::vector<float>{13.0f}, false);
    }
    void TearDown() override {
        context.reset();
        window.reset();
        display.reset();
        cache.reset();
        world.reset();
    }

    // One developer-window frame of whatever the test draws.
    void frame(const std::function<void()>& draw) {
        draw();
        (*context)->render();
        (*context)->newFrame();
    }
    void frames(int count, const std::function<void()>& draw) {
        for (int i = 0; i < count; ++i)
            frame(draw);
    }

    // The id of the last label in the path: a window, then the labels of
    // the tab bars, tabs and tree nodes around the item.
    static ImGuiID idOf(std::initializer_list<const char*> path) {
        ImGuiID id = 0;
        for (const char* label : path)
            id = ImHashStr(label, 0, id);
        return id;
    }

    // Presses a button or check box, or opens a combo.
    void activate(ImGuiID id, const std::function<void()>& draw) {
        ImGui::ActivateItem(id);
        frames(2, draw);
    }

    // Opens a tree node where the path says, before the next frame draws it.
    static void open(const char* window, std::initializer_list<const char*> path) {
        ImGuiWindow* found = ImGui::FindWindowByName(window);
        ASSERT_NE(found, nullptr) << window;
        found->StateStorage.SetInt(idOf(path), 1);
    }

    // Types into a number field as a developer would after Ctrl+click.
    // Keyboard navigation's activation of the field tells where it is.
    void type(ImGuiID id, const std::string& text, const std::function<void()>& draw) {
        ImGui::ActivateItem(id);
        frames(2, draw);
        ImGuiContext& g = *GImGui;
        ASSERT_EQ(g.NavId, id);
        const ImRect field = ImGui::WindowRectRelToAbs(g.NavWindow, g.NavWindow->NavRectRel[0]);
        ImGui::ClearActiveID();
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = field.GetCenter();
        frames(1, draw);
        // The modifier flags are set as a new frame would set them from Ctrl.
        io.KeyCtrl = io.MouseDown[0] = true;
        io.KeyMods = ImGuiKeyModFlags_Ctrl;
        // The press reaches the widgets in the frame after the one it was given in.
        frames(2, draw);
        io.KeyCtrl = io.MouseDown[0] = false;
        io.KeyMods = ImGuiKeyModFlags_None;
        frames(1, draw);
        ASSERT_EQ(g.ActiveId, id) << "the field takes the typing";
        for (char c : text)
            io.AddInputCharacter(static_cast<unsigned>(c));
        frames(2, draw);
        ImGui::ClearActiveID();
        frames(1, draw);
    }

    // Chooses the combo's entry: opens its pop-up, then picks the entry by index.
    void choose(ImGuiID combo, int index, const char* entry, const std::function<void()>& draw) {
        activate(combo, draw);
        const ImGuiID popup = ImHashStr("##Combo_00");
        // The list opens scrolled to the current entry; entries out of view take no activation.
        if (ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00")) {
            ImGui::SetScrollY(list, float(index) * ImGui::GetTextLineHeightWithSpacing());
            frames(1, draw);
        }
        ImGui::ActivateItem(ImHashStr(entry, 0, ImHashData(&index, sizeof(index), popup)));
        frames(2, draw);
    }

    // The developer windows' screen; taller than the game window where a
    // long page must fit without scrolling (nothing is looked at then).
    glm::ivec2 frameSize = screen;
    DisplaySupport::TestCamera camera;
    std::unique_ptr<DisplaySupport::DisplayWorld> world;
    std::unique_ptr<Display::HeightCache> cache;
    std::unique_ptr<Display::Manager> display;
    std::unique_ptr<Graphics::Window> window;
    std::unique_ptr<TestContext> context;
};

} // namespace DebugPageHarness
