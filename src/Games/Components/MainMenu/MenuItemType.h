#pragma once

#include <cstdint>

namespace Games::Components::MainMenu {

// What a menu entry does; the values are shared with the pause menu.
enum class MenuItemType : int32_t {
    Campaign = 0,
    Sandbox = 1,
    Unused = 2,
    Settings = 3,
    Exit = 4,
    Continue = 5,
    Credits = 6,
};

} // namespace Games::Components::MainMenu
