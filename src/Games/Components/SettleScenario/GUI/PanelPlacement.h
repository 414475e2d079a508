#pragma once

#include "Platform/Xaml/Geometry.h"

#include <glm/vec2.hpp>

#include <vector>

namespace Games::Components::SettleScenario {

// Where a building's panel goes beside the pointer: below it, else above,
// right or left of it, always inside the page, never over the pointer (the
// click there is meant for the land) and clear of what must stay readable
// (the HUD's bars, the tutorial's box and arrows); where none of those four
// is clear, one of them moved just past what it would cover. When nothing is
// clear, the place that covers the least. Returns the panel's top left corner.
glm::vec2 placePanel(glm::vec2 pageSize, glm::vec2 panelSize, glm::vec2 pointer,
                     const std::vector<Xaml::Rect>& keepClear);

} // namespace Games::Components::SettleScenario
