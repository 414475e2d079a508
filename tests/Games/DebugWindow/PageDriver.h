#pragma once

#include "Graphics/GUI/ImGui/TestContext.h"
#include "Graphics/GUI/Interface.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Draws one debug page in a window of its own, one Dear ImGui frame at a
// time, and works its items with the mouse as a developer would. An item is
// named by the labels of the tree nodes it sits in, then its own label.
// Each frame's shown texts are kept (ImGui's text log), one line a row.
class PageDriver {
public:
    using Path = std::vector<std::string>;
    static constexpr const char* windowName = "Page";

    // A tall window, so nothing the tests look for is clipped away.
    explicit PageDriver(Graphics::GUI::Interface& page, glm::ivec2 size = {900, 3000})
        : page(page), size(size), context(makeTestContext(size)) {
        // Clicks in quick succession stay single clicks (a double click
        // turns a drag field into a text field).
        ImGui::GetIO().MouseDoubleClickTime = 0.0f;
        context->render();
        frame();
    }

    // One frame; `before` runs after the frame has begun and before the page draws.
    const std::string& frame(const std::function<void()>& before = {}) {
        context->newFrame();
        if (before)
            before();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(float(size.x), float(size.y)));
        ImGui::Begin(windowName, nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
        ImGuiContext& g = *ImGui::GetCurrentContext();
        g.LogBuffer.clear();
        ImGui::LogToBuffer(0);
        page.drawTree(size, Simulation::Data::TimeElapsed::fixedFrame());
        shownText = g.LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::End();
        context->render();
        return shownText;
    }

    const std::string& shown() const { return shownText; }
    bool showsLine(const std::string& line) const {
        std::istringstream lines(shownText);
        for (std::string each; std::getline(lines, each);)
            if (trim(each) == line)
                return true;
        return false;
    }
    bool shows(const std::string& text) const { return shownText.find(text) != std::string::npos; }

    static ImGuiID idIn(ImGuiID seed, const Path& path) {
        for (const std::string& label : path)
            seed = ImHashStr(label.c_str(), 0, seed);
        return seed;
    }
    ImGuiID id(const Path& path) const { return idIn(window()->ID, path); }
    // Component `index` of a field of several (DragInt2, DragFloat3).
    ImGuiID component(const Path& path, int index) const { return ImHashData(&index, sizeof(index), id(path)); }

    // Opens (or closes) a tree node as a click on it would, before the next frame.
    void setOpen(const Path& path, bool open = true) { window()->StateStorage.SetInt(id(path), open ? 1 : 0); }

    void click(const Path& path) { clickAt(centreOf(window(), id(path), path)); }

    // Presses the item, moves the mouse right by `pixels` over a few frames, releases.
    void drag(const Path& path, float pixels) { drag(id(path), pixels, path); }
    void drag(ImGuiID item, float pixels, const Path& description) {
        const ImVec2 start = centreOf(window(), item, description);
        press(start, true);
        const int steps = 4;
        for (int step = 1; step <= steps; ++step)
            press(ImVec2(start.x + pixels * float(step) / float(steps), start.y), true);
        press(ImVec2(start.x + pixels, start.y), false);
    }

    // Opens the combo and clicks its entry at `index`, whose text is `item`.
    void choose(const Path& combo, int index, const std::string& item) {
        click(combo);
        frame();
        ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
        ASSERT_NE(popup, nullptr) << "the combo did not open";
        // The entries stand one text line apart from the top of the list,
        // which is scrolled to bring the entry to its top.
        const float line = ImGui::GetCurrentContext()->FontSize + ImGui::GetStyle().ItemSpacing.y;
        ImGui::SetScrollY(popup, float(index) * line);
        frame();
        const ImVec2 start = popup->DC.CursorStartPos;
        clickAt(ImVec2(start.x + 4.0f, start.y + float(index) * line + ImGui::GetCurrentContext()->FontSize * 0.5f));
        // The closed combo shows the entry.
        frame();
        EXPECT_TRUE(shows("{ " + item + " } " + combo.back())) << shown();
    }

private:
    static std::string trim(const std::string& text) {
        const auto first = text.find_first_not_of(' ');
        const auto last = text.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    }

    ImGuiWindow* window() const { return ImGui::FindWindowByName(windowName); }

    // Where the item was drawn: ImGui records the rectangle of the item it
    // navigates to, so the item is made the navigation target for one frame.
    ImVec2 centreOf(ImGuiWindow* target, ImGuiID item, const Path& path) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        frame([&] {
            g.NavWindow = target;
            g.NavId = item;
            g.NavLayer = ImGuiNavLayer_Main;
            target->NavRectRel[ImGuiNavLayer_Main] = ImRect();
        });
        // Kept relative to where the window's contents start.
        const ImRect rect = ImGui::WindowRectRelToAbs(target, target->NavRectRel[ImGuiNavLayer_Main]);
        const bool found = g.NavIdIsAlive && rect.GetWidth() > 0.0f;
        g.NavId = 0;
        std::string name;
        for (const auto& label : path)
            name += "/" + label;
        EXPECT_TRUE(found) << "no item " << name << " was drawn";
        return rect.GetCenter();
    }

    void press(ImVec2 at, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        io.MouseDown[0] = down;
        frame();
    }

    void clickAt(ImVec2 at) {
        press(at, false);
        press(at, true);
        press(at, false);
    }

    Graphics::GUI::Interface& page;
    glm::ivec2 size;
    TestContext context;
    std::string shownText;
};
