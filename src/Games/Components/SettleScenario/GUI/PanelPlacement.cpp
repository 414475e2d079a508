#include "Games/Components/SettleScenario/GUI/PanelPlacement.h"

#include <algorithm>
#include <limits>

namespace Games::Components::SettleScenario {

namespace {

// The gap between the pointer and the panel.
constexpr float gap = 30.0f;

float overlap(const Xaml::Rect& a, const Xaml::Rect& b) {
    const float width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return width > 0.0f && height > 0.0f ? width * height : 0.0f;
}

} // namespace

glm::vec2 placePanel(glm::vec2 pageSize, glm::vec2 panelSize, glm::vec2 pointer,
                     const std::vector<Xaml::Rect>& keepClear) {
    const glm::vec2 candidates[] = {
        {pointer.x - panelSize.x / 2.0f, pointer.y + gap},
        {pointer.x - panelSize.x / 2.0f, pointer.y - gap - panelSize.y},
        {pointer.x + gap, pointer.y - panelSize.y / 2.0f},
        {pointer.x - gap - panelSize.x, pointer.y - panelSize.y / 2.0f},
    };
    // The pointer with a margin, so a small move before the next frame
    // still lands on the land.
    const Xaml::Rect around{pointer.x - gap / 2.0f, pointer.y - gap / 2.0f, gap, gap};
    glm::vec2 best = candidates[0];
    float bestCovered = std::numeric_limits<float>::max();
    for (glm::vec2 corner : candidates) {
        // Slid along the page's edges rather than hanging off them, so its
        // buttons can be reached.
        if (pageSize.x > 0.0f && pageSize.y > 0.0f) {
            corner.x = std::max(0.0f, std::min(corner.x, pageSize.x - panelSize.x));
            corner.y = std::max(0.0f, std::min(corner.y, pageSize.y - panelSize.y));
        }
        const Xaml::Rect panel{corner.x, corner.y, panelSize.x, panelSize.y};
        if (overlap(panel, around) > 0.0f)
            continue;
        float covered = 0.0f;
        for (const Xaml::Rect& clear : keepClear)
            covered += overlap(panel, clear);
        if (covered == 0.0f)
            return corner;
        if (covered < bestCovered) {
            best = corner;
            bestCovered = covered;
        }
    }
    return best;
}

} // namespace Games::Components::SettleScenario
