#pragma once

#include "Simulation/Data/TimeElapsed.h"

#include <glm/vec2.hpp>

#include <map>
#include <memory>
#include <string>

namespace ImGui {
class Context;
}

namespace Graphics::GUI {

class Interface;

// The developer windows of one game window, drawn in the order of their names
// and the GUI Tweaker after them. Every window starts hidden.
class Manager {
public:
    // Draws through the process-wide developer-window context unless given another.
    explicit Manager(ImGui::Context* context = nullptr);
    virtual ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    void prepareInterfaces();
    // Draws nothing outside an open Dear ImGui frame.
    void draw(const glm::ivec2& size, const Simulation::Data::TimeElapsed& time);
    void draw(int width, int height, const Simulation::Data::TimeElapsed& time) { draw({width, height}, time); }

    std::map<std::string, std::shared_ptr<Interface>> interfaces;

private:
    void feedFrameRate();

    ImGui::Context* context;
};

} // namespace Graphics::GUI
