/*
 * Records each frame's time and shows the frame rate with a plot of those times. The colour is
 * chosen before either window opens, from a stopwatch that lives across frames, so it depends on
 * earlier draws too.
 */
#include "Graphics/GUI/Interfaces/FPSInterface.h"

#include "Graphics/GUI/Components/ScopedInvisibleWindow.h"
#include "Graphics/GUI/ImGui/Scoped.h"

#include <vector>

namespace Graphics::GUI::Interfaces {

namespace {

constexpr ImGuiWindowFlags overlayFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoMouseInputs |
                                          ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;

} // namespace

void FPSInterface::recordFrameTime() {
    const float milliseconds = ImGui::GetIO().DeltaTime * 1000.0f;
    if (frameTimes.size() >= graphLength)
        frameTimes.pop_back();
    frameTimes.push_front(milliseconds);
}

void FPSInterface::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    recordFrameTime();
    colour = ImVec4(0, 1, 0, 1);
    // Each draw above the limit restarts the stopwatch, so red needs a slow figure and more than
    // 2000 microseconds since the last fast draw.
    if (fps > slowFrameRate)
        stopwatch.restart();
    else if (stopwatch.elapsedMicroseconds() > 2000)
        colour = ImVec4(1, 0, 0, 1);

    const float width = ImGui::GetWindowWidth();
    ImGui::SetNextWindowPos(ImVec2(width - 150, 25), ImGuiCond_Always, ImVec2(0, 0));
    ImGui::ScopedStyleColor text(ImGuiCol_Text, colour);
    {
        Components::ScopedInvisibleWindow window("FPS", overlayFlags);
        ImGui::Text("%.2f fps", double(fps));
    }
    ImGui::SetNextWindowPos(ImVec2(width - 280, 85), ImGuiCond_Always, ImVec2(0, 0));
    ImGui::Begin("Frame Graph", nullptr, overlayFlags);
    // PlotLines reads one contiguous array, which a deque does not offer. The newest time lands at
    // the left, and with the top fixed at 50 ms a 25 ms frame reaches half height.
    const std::vector<float> values(frameTimes.begin(), frameTimes.end());
    ImGui::PlotLines("", values.data(), int(values.size()), 0, nullptr, 0.0f, 50.0f, ImVec2(0, 70));
    ImGui::End();
}

} // namespace Graphics::GUI::Interfaces
