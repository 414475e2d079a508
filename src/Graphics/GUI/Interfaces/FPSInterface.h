#pragma once

#include "Graphics/GUI/Interface.h"
#include "Util/Clock.h"

#include <imgui.h>

#include <deque>

namespace Graphics::GUI::Interfaces {

// The frame rate in the top right corner, red while the game runs at 58 frames
// a second or less, with a graph of the last 61 frame times under it.
class FPSInterface : public Interface {
public:
    static constexpr float slowFrameRate = 58.0f;
    static constexpr size_t graphLength = 61;

    void setFps(float value) { fps = value; }
    float getFps() const { return fps; }
    // Newest first, in milliseconds.
    const std::deque<float>& getFrameTimes() const { return frameTimes; }
    // The colour the figure was last drawn in.
    const ImVec4& getColour() const { return colour; }

    void draw(const glm::ivec2& size, const Simulation::Data::TimeElapsed& time) override;

private:
    void recordFrameTime();

    float fps = 0;
    Util::Clock stopwatch;
    std::deque<float> frameTimes;
    ImVec4 colour{0, 1, 0, 1};
};

} // namespace Graphics::GUI::Interfaces
