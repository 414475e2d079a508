#pragma once

// Works the debug window's items the way a developer does, one Dear ImGui
// frame at a time, through Dear ImGui itself: an item is named by the labels
// around it (tab bars, tabs, tree nodes) and then its own, a click activates
// it as keyboard navigation would (so the page's own drawing decides what
// the click does), a drag holds the mouse on it and moves, typing goes in
// after a Ctrl+click, and what a frame showed is read back through Dear
// ImGui's text log, one line a row.
#include "Graphics/GUI/ImGui/TestContext.h"
#include "Graphics/GUI/Interface.h"
#include "Simulation/Data/TimeElapsed.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class PageDriver {
    static constexpr const char* windowName = "Page";
    // Draws a frame; the part whose text is read runs inside `logged`.
    using Logged = std::function<void(const std::function<void()>&)>;
    using Drawing = std::function<void(const Logged& logged)>;

public:
    using Path = std::vector<std::string>;
    // How a frame begins and ends on the Dear ImGui context under test.
    struct Frames {
        std::function<void()> begin, end;
    };

    // The frames of a test's developer-window context, which keeps a frame
    // open between the test's frames.
    static Frames openFramesOf(const TestContext& context) {
        return {[] {}, [&context] {
                    context->render();
                    context->newFrame();
                }};
    }

    // The page in a window of its own, on a developer-window context of the
    // driver's own. The window is tall, so nothing a test looks for is
    // clipped away.
    explicit PageDriver(Graphics::GUI::Interface& page, glm::ivec2 size = {900, 3000})
        : PageDriver(page, ownFrames(size), size) {}

    // The page in a window of its own, on frames of a context the test keeps.
    PageDriver(Graphics::GUI::Interface& page, Frames frames, glm::ivec2 size)
        : PageDriver([&page, size](const Logged& logged) {
              ImGui::SetNextWindowPos(ImVec2(0, 0));
              ImGui::SetNextWindowSize(ImVec2(float(size.x), float(size.y)));
              ImGui::Begin(windowName, nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
              logged([&] { page.drawTree(size, Simulation::Data::TimeElapsed::fixedFrame()); });
              ImGui::End();
          }, windowName, std::move(frames)) {
        frame();
    }

    // Whatever `draw` draws on frames of a context the test keeps; items are
    // named from the window called `root`. Nothing is drawn until the test
    // asks for a frame.
    PageDriver(std::function<void()> draw, std::string root, Frames frames)
        : PageDriver([draw = std::move(draw)](const Logged& logged) {
              logged(draw);
          }, std::move(root), std::move(frames)) {}
    PageDriver(const PageDriver&) = delete;
    PageDriver& operator=(const PageDriver&) = delete;

    // One frame; `before` runs once the frame has begun, before anything
    // draws, and `after` once everything has drawn.
    const std::string& frame(const std::function<void()>& before = {}, const std::function<void()>& after = {}) {
        hooks.begin();
        if (before)
            before();
        drawing([this](const std::function<void()>& draw) {
            // The log is handed over as a copy to the clipboard when it
            // ends, which the end of a window the drawing opens does too.
            ImGuiIO& io = ImGui::GetIO();
            const auto setClipboard = io.SetClipboardTextFn;
            void* const clipboard = io.ClipboardUserData;
            io.SetClipboardTextFn = [](void* shown, const char* text) { static_cast<std::string*>(shown)->assign(text); };
            io.ClipboardUserData = &shownText;
            shownText.clear();
            // A game's frame may begin only inside what it draws.
            if (GImGui->WithinFrameScope)
                ImGui::LogToClipboard(everyNodeOpen ? 16 : 0);
            draw();
            ImGui::LogFinish();
            io.SetClipboardTextFn = setClipboard;
            io.ClipboardUserData = clipboard;
        });
        if (after)
            after();
        hooks.end();
        return shownText;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            frame();
    }

    // What the last frame showed.
    const std::string& shown() const { return shownText; }
    bool showsLine(const std::string& line) const {
        std::istringstream lines(shownText);
        for (std::string each; std::getline(lines, each);)
            if (trim(each) == line)
                return true;
        return false;
    }
    bool shows(const std::string& text) const { return shownText.find(text) != std::string::npos; }

    ImGuiID id(const Path& path) const {
        ImGuiID seed = ImHashStr(root.c_str());
        for (const std::string& label : path)
            seed = ImHashStr(label.c_str(), 0, seed);
        return seed;
    }
    // Component `index` of a field of several (DragInt2, DragFloat3).
    ImGuiID component(const Path& path, int index) const { return ImHashData(&index, sizeof(index), id(path)); }

    // Opens (or closes) a tree node as a click on it would, before the next frame.
    void setOpen(const Path& path, bool open = true) {
        ImGuiWindow* window = ImGui::FindWindowByName(root.c_str());
        ASSERT_NE(window, nullptr) << root;
        window->StateStorage.SetInt(id(path), open ? 1 : 0);
    }
    // From the next frame on, reads the page as a developer who opened every
    // tree node would see it.
    void openEveryNode() { everyNodeOpen = true; }

    // Opens every tree node on the way to the last.
    void openAlong(const Path& path) {
        for (std::size_t depth = 1; depth <= path.size(); ++depth)
            setOpen(Path(path.begin(), path.begin() + std::ptrdiff_t(depth)));
    }

    // Presses a button, check box, tab or combo and draws the frame that
    // handles it. The nodes on the way are opened first, as a developer
    // would open them to reach the item; so for a drag and for typing.
    void click(const Path& path) {
        openTo(path);
        const ImGuiID item = id(path);
        frame([item] { ImGui::ActivateItem(item); });
        frame();
    }

    // Presses the item, moves the mouse right by `pixels` and releases.
    void drag(const Path& path, float pixels) {
        openTo(path);
        drag(id(path), pixels, path);
    }
    void drag(ImGuiID item, float pixels, const Path& description) {
        const ImVec2 start = centreOf(item, description);
        press(start, true);
        press(ImVec2(start.x + pixels, start.y), true);
        press(ImVec2(start.x + pixels, start.y), false);
    }

    // Types into a number field as a developer would after Ctrl+click.
    void type(const Path& path, const std::string& text) {
        openTo(path);
        const ImGuiID item = id(path);
        const ImVec2 centre = centreOf(item, path);
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = centre;
        frame();
        // The modifier flags are set as a new frame would set them from Ctrl.
        io.KeyCtrl = io.MouseDown[0] = true;
        io.KeyMods = ImGuiKeyModFlags_Ctrl;
        // The press reaches the widgets in the frame after the one it was given in.
        frames(2);
        io.KeyCtrl = io.MouseDown[0] = false;
        io.KeyMods = ImGuiKeyModFlags_None;
        frame();
        ASSERT_EQ(GImGui->ActiveId, item) << "the field takes the typing";
        for (char c : text)
            io.AddInputCharacter(static_cast<unsigned>(c));
        frames(2);
        ImGui::ClearActiveID();
        frame();
    }

    // Opens the combo and clicks its entry at `index`; where the entry's
    // text is given, the closed combo must show it.
    void choose(const Path& combo, int index, const std::string& item = {}) {
        click(combo);
        ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
        ASSERT_TRUE(popup && drawnInLastFrame(*popup)) << "the combo did not open";
        // The entries stand one text line apart from the top of the list,
        // which is scrolled to bring the entry to its top.
        const float line = ImGui::GetTextLineHeightWithSpacing();
        ImGui::SetScrollY(popup, float(index) * line);
        frame();
        const ImVec2 start = popup->DC.CursorStartPos;
        clickAt(ImVec2(start.x + 4.0f, start.y + float(index) * line + ImGui::GetFontSize() * 0.5f));
        moveAway();
        if (item.empty())
            return;
        const std::string label = combo.back().substr(0, combo.back().find("##"));
        EXPECT_TRUE(shows("{ " + item + " } " + label)) << shown();
    }

    // What the first frame showed, with the mouse moving down the window, in
    // which the shown text includes the part (say, from a tooltip); empty
    // when no position shows it.
    std::string shownWhenHovering(const std::string& part, float x = 120) {
        frame();
        ImGuiWindow* window = ImGui::FindWindowByName(root.c_str());
        const float bottom = window->DC.CursorMaxPos.y;
        std::string found;
        for (float y = window->Pos.y; y < bottom && found.empty(); y += 3) {
            ImGui::GetIO().MousePos = ImVec2(window->Pos.x + x, y);
            if (frame().find(part) != std::string::npos)
                found = shownText;
        }
        moveAway();
        return found;
    }

    PageDriver(Drawing drawing, std::string root, Frames frames)
        : drawing(std::move(drawing)), root(std::move(root)), hooks(std::move(frames)) {
        // Clicks in quick succession stay single clicks (a double click
        // turns a drag field into a text field).
        ImGui::GetIO().MouseDoubleClickTime = 0.0f;
    }

    // Whether the window was drawn in the last frame, whether or not the
    // next one has begun.
    static bool drawnInLastFrame(const ImGuiWindow& window) {
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        return g.FrameCountEnded == g.FrameCount ? window.Active : window.WasActive;
    }

    void openTo(const Path& path) {
        if (path.size() > 1)
            openAlong(Path(path.begin(), path.end() - 1));
    }

    static Frames ownFrames(glm::ivec2 size) {
        // Opened at the size; the driver begins its own frames.
        auto context = std::make_shared<TestContext>(makeTestContext(size));
        (*context)->render();
        return {[context] { (*context)->newFrame(); }, [context] { (*context)->render(); }};
    }

    static std::string trim(const std::string& text) {
        const auto first = text.find_first_not_of(' ');
        const auto last = text.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    }

    // Where the item was drawn: ImGui records the rectangle of the item it
    // navigates to, so the item is made the navigation target for one frame.
    ImVec2 centreOf(ImGuiID item, const Path& path) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ImGuiWindow* target = ImGui::FindWindowByName(root.c_str());
        EXPECT_NE(target, nullptr) << root;
        if (!target)
            return {};
        ImRect rect;
        bool found = false;
        frame(
            [&] {
                g.NavWindow = target;
                g.NavId = item;
                g.NavLayer = ImGuiNavLayer_Main;
                target->NavRectRel[ImGuiNavLayer_Main] = ImRect();
            },
            [&] {
                // Kept relative to where the window's contents start.
                rect = ImGui::WindowRectRelToAbs(target, target->NavRectRel[ImGuiNavLayer_Main]);
                found = g.NavIdIsAlive && rect.GetWidth() > 0.0f;
                g.NavId = 0;
            });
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

    void moveAway() {
        ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        frame();
    }

    Drawing drawing;
    std::string root;
    Frames hooks;
    std::string shownText;
    bool everyNodeOpen = false;
};
