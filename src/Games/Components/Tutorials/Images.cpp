/*
 * Maps the input names used by tutorial steps to picture paths through a fixed table.
 */
#include "Games/Components/Tutorials/Images.h"

#include <map>

namespace Games::Components::Tutorials {

std::optional<std::string> inputImage(const std::string& input) {
    // Built on the first call and shared by later ones. Names must match exactly, and two names
    // may lead to one picture, as middle_mouse and shift_mouse do.
    static const std::map<std::string, std::string> images = {
        {"middle_mouse", "images/tutorial/Mouse Scroll Wheel.png"},
        // The keys the steps' texts name, drawn as the input page draws them.
        {"keyboard_w", "images/settings/input/W_Flat_3.png"},
        {"keyboard_a", "images/settings/input/A_Flat_3.png"},
        {"keyboard_s", "images/settings/input/S_Flat_3.png"},
        {"keyboard_d", "images/settings/input/D_Flat_3.png"},
        {"keyboard_wasd", "images/tutorial/Keys WASD.png"},
        {"mouse_pan", "images/tutorial/Mouse Rotate All.png"},
        {"left_mouse", "images/tutorial/Mouse Left.png"},
        {"right_mouse", "images/tutorial/Mouse Right.png"},
        {"shift_mouse", "images/tutorial/Mouse Scroll Wheel.png"},
    };
    const auto found = images.find(input);
    // The explicit optional gives both branches a common type; plain nullopt and a string have
    // none.
    return found == images.end() ? std::nullopt : std::optional<std::string>(found->second);
}

} // namespace Games::Components::Tutorials
