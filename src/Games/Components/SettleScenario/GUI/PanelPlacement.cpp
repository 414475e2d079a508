#include "Games/Components/SettleScenario/GUI/PanelPlacement.h"

#include <algorithm>
#include <limits>

namespace Games::Components::SettleScenario {

namespace {

// The gap between the pointer and the panel.
constexpr float gap = 30.0f;

// The gap between the panel and what it keeps clear of.
constexpr float spacing = 8.0f;

float overlap(const Xaml::Rect& a, const Xaml::Rect& b) {
    const float width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return width > 0.0f && height > 0.0f ? width * height : 0.0f;
}

// The four places around the pointer first; then each of them moved just
// past whatever it would cover (below or above it, or to its side), so a
// pointer under the HUD's bars at the top of the window still finds a place
// under the bars rather than over them.
std::vector<glm::vec2> candidatesFor(glm::vec2 panelSize, glm::vec2 pointer, const std::vector<Xaml::Rect>& keepClear) {
    std::vector<glm::vec2> candidates = {
        {pointer.x - panelSize.x / 2.0f, pointer.y + gap},
        {pointer.x - panelSize.x / 2.0f, pointer.y - gap - panelSize.y},
        {pointer.x + gap, pointer.y - panelSize.y / 2.0f},
        {pointer.x - gap - panelSize.x, pointer.y - panelSize.y / 2.0f},
    };
    const size_t around = candidates.size();
    for (size_t i = 0; i < around; ++i)
        for (const Xaml::Rect& clear : keepClear) {
            const glm::vec2 corner = candidates[i];
            candidates.push_back({corner.x, clear.y + clear.height + spacing});
            candidates.push_back({corner.x, clear.y - spacing - panelSize.y});
            candidates.push_back({clear.x + clear.width + spacing, corner.y});
            candidates.push_back({clear.x - spacing - panelSize.x, corner.y});
        }
    return candidates;
}

} // namespace

glm::vec2 placePanel(glm::vec2 pageSize, glm::vec2 panelSize, glm::vec2 pointer,
                     const std::vector<Xaml::Rect>& keepClear) {
    // The pointer with a margin, so a small move before the next frame
    // still lands on the land.
    const Xaml::Rect around{pointer.x - gap / 2.0f, pointer.y - gap / 2.0f, gap, gap};
    const std::vector<glm::vec2> candidates = candidatesFor(panelSize, pointer, keepClear);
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
