#pragma once

// Works one debug page's controls the way a developer does, frame by frame,
// through Dear ImGui itself: a click activates the item, a drag holds the
// mouse on it and moves, a tooltip is found by moving the mouse down the page,
// and what the page wrote is read back through Dear ImGui's own text log. The
// page is drawn in a window of its own, as its tab would draw it.

#include "Graphics/GUI/Interface.h"
#include "Simulation/Data/TimeElapsed.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

class ControlDriver {
public:
    // Tree-node labels from the page's top down to a control.
    using Path = std::vector<std::string>;

    static inline const ImVec2 windowSize{600, 1100};
    // The display leaves room beside the window for a mouse over nothing.
    static inline const ImVec2 displaySize{800, 1200};

    // newFrame starts a frame unless one is open; render ends it.
    ControlDriver(Graphics::GUI::Interface& page, std::function<void()> newFrame, std::function<void()> render)
        : page(page), newFrame(std::move(newFrame)), render(std::move(render)) {
        ImGuiIO& io = ImGui::GetIO();
        savedSetClipboard = io.SetClipboardTextFn;
        savedClipboardData = io.ClipboardUserData;
        io.SetClipboardTextFn = [](void* user, const char* text) { static_cast<std::string*>(user)->assign(text); };
        io.ClipboardUserData = &logged;
    }
    ~ControlDriver() {
        ImGuiIO& io = ImGui::GetIO();
        io.SetClipboardTextFn = savedSetClipboard;
        io.ClipboardUserData = savedClipboardData;
    }
    ControlDriver(const ControlDriver&) = delete;
    ControlDriver& operator=(const ControlDriver&) = delete;

    // One frame of the page; `before` and `after` run inside its window.
    void frame(const std::function<void()>& before = {}, const std::function<void()>& after = {}) {
        newFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(windowSize);
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
        for (const Path& nodes : openNodes)
            ImGui::GetStateStorage()->SetInt(idOf(Path(nodes.begin(), nodes.end() - 1), nodes.back().c_str()), 1);
        if (before)
            before();
        page.drawTree({int(windowSize.x), int(windowSize.y)}, Simulation::Data::TimeElapsed::fixedFrame());
        if (after)
            after();
        ImGui::End();
        render();
    }

    // Keeps every tree node on the path open from the next frame on.
    void open(const Path& nodes) {
        for (std::size_t depth = 1; depth <= nodes.size(); ++depth)
            openNodes.emplace_back(nodes.begin(), nodes.begin() + std::ptrdiff_t(depth));
    }

    // Presses a button or checkbox, as a click would, and draws the frame
    // that handles it.
    void click(const Path& nodes, const char* label) {
        open(nodes);
        frame([&] { ImGui::ActivateItem(idOf(nodes, label)); });
        frame();
    }

    // Holds the left button on the control, moves the mouse across by the
    // pixels and lets go: what a drag control turns into its value.
    void drag(const Path& nodes, const char* label, float pixels) {
        open(nodes);
        frame();
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(windowSize.x + 100, windowSize.y + 50);
        io.MouseDown[0] = true;
        frame([&] { ImGui::SetActiveID(idOf(nodes, label), ImGui::GetCurrentWindow()); });
        io.MousePos.x += pixels;
        frame();
        io.MouseDown[0] = false;
        frame();
    }

    // Opens a combo box and clicks its entry at the index.
    void choose(const char* comboLabel, int index) {
        frame([&] { ImGui::ActivateItem(ImGui::GetID(comboLabel)); });
        // A list is placed in the frame after the one it appears in.
        frame();
        frame();
        ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
        if (!popup || !popup->Active)
            return;
        // One entry a line, from the top of the list's content.
        const float line = ImGui::GetTextLineHeightWithSpacing();
        const ImVec2 entry(popup->Pos.x + popup->WindowPadding.x + 4,
                           popup->Pos.y + popup->WindowPadding.y + line * float(index) + ImGui::GetFontSize() * 0.5f);
        // The mouse has to be seen moving before it takes over from the
        // keyboard-style activation that opened the list.
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(entry.x + 1, entry.y);
        frame();
        io.MousePos = entry;
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        frame();
    }

    // Everything the page wrote in one frame, in order.
    std::string text() {
        logged.clear();
        frame([] { ImGui::LogToClipboard(0); }, [] { ImGui::LogFinish(); });
        return logged;
    }

    // The text of the first frame, moving the mouse down the page, in which
    // the page's text includes the part (say, from a tooltip); empty when no
    // position shows it.
    std::string textWhenHovering(const std::string& part, float x = 120) {
        frame();
        ImGuiIO& io = ImGui::GetIO();
        std::string found;
        for (float y = 0; y < windowSize.y && found.empty(); y += 3) {
            io.MousePos = ImVec2(x, y);
            const std::string shown = text();
            if (shown.find(part) != std::string::npos)
                found = shown;
        }
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        frame();
        return found;
    }

private:
    // The id a control gets under the nodes; inside the page's window only.
    static ImGuiID idOf(const Path& nodes, const char* label) {
        for (const std::string& node : nodes)
            ImGui::PushID(node.c_str());
        const ImGuiID id = ImGui::GetID(label);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            ImGui::PopID();
        return id;
    }

    Graphics::GUI::Interface& page;
    std::function<void()> newFrame;
    std::function<void()> render;
    std::vector<Path> openNodes;
    std::string logged;
    void (*savedSetClipboard)(void*, const char*) = nullptr;
    void* savedClipboardData = nullptr;
};

// A Dear ImGui context with its built-in font and no renderer, for forked
// children that must not touch the parent's OpenGL.
class BareImGui {
public:
    BareImGui() : context(ImGui::CreateContext()) {
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ControlDriver::displaySize;
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~BareImGui() { ImGui::DestroyContext(context); }
    BareImGui(const BareImGui&) = delete;
    BareImGui& operator=(const BareImGui&) = delete;

    ControlDriver driver(Graphics::GUI::Interface& page) {
        return ControlDriver(
            page,
            [this] {
                if (!open)
                    ImGui::NewFrame();
                open = true;
            },
            [this] {
                ImGui::Render();
                open = false;
            });
    }

private:
    ImGuiContext* context;
    bool open = false;
};
