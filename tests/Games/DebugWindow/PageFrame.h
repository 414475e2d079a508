#pragma once

// The debug pages drawn for real in a Dear ImGui frame of their own, with
// the text log on: the log gives back the text a page showed and opens every
// tree node on the way, as a developer would.
#include "Graphics/GUI/ImGui/TestContext.h"
#include "Graphics/GUI/Interfaces/Debug/Interface.h"
#include "Games/Components/Component.h"
#include "Util/ObjectRegistry.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

namespace DebugWindowTest {

const auto frameTime = Simulation::Data::TimeElapsed::fixedFrame();
constexpr glm::ivec2 screen{800, 600};

// The text a draw showed, line by line, inside a window of its own.
inline std::string shownText(const std::function<void()>& draw) {
    ImGui::Begin("page under test");
    ImGui::LogToBuffer(16);
    draw();
    std::string text = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
    ImGui::End();
    return text;
}

inline std::string shownText(Games::Updatable& page) {
    return shownText([&] { page.drawTree(screen, frameTime); });
}

inline bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A debug window over whatever the test registered.
struct WindowParts {
    Util::ObjectRegistry registry;
    Games::Components::ComponentList components;
};

} // namespace DebugWindowTest
