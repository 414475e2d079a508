#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Games::Components::Tutorials {

// One step of a tutorial: what the notification shows and where it points.
struct TutorialStep {
    std::string textKey;
    // Below the UI folder; none hides the picture.
    std::optional<std::string> image;
    bool nextShown = false;
    bool progressShown = false;
    // Ids of anchors that may point at the target, outermost first: the last
    // one whose parent is on screen is shown.
    std::optional<std::vector<std::string>> anchors;
    // Run when the step is left through advance.
    std::function<void()> onLeave;
};

} // namespace Games::Components::Tutorials

namespace Games::Components::Tutorials {

// The scripts' shorthand for a step without a leave action.
inline TutorialStep makeStep(std::string textKey, std::optional<std::string> image = std::nullopt, bool nextShown = false,
                             bool progressShown = false,
                             std::optional<std::vector<std::string>> anchors = std::nullopt) {
    return {std::move(textKey), std::move(image), nextShown, progressShown, std::move(anchors), {}};
}

} // namespace Games::Components::Tutorials
