#include "Games/Components/Tutorials/Images.h"

#include <map>

namespace Games::Components::Tutorials {

std::optional<std::string> inputImage(const std::string& input) {
    static const std::map<std::string, std::string> images = {
        {"middle_mouse", "images/tutorial/Mouse Scroll Wheel.png"},
        {"keyboard_w", "images/tutorial/Arrow Top (64x).png"},
        {"keyboard_a", "images/tutorial/Arrow Left (64x).png"},
        {"keyboard_s", "images/tutorial/Arrow Bottom (64x).png"},
        {"keyboard_d", "images/tutorial/Arrow Right (64x).png"},
        {"mouse_pan", "images/tutorial/Mouse Rotate All.png"},
        {"left_mouse", "images/tutorial/Mouse Left.png"},
        {"right_mouse", "images/tutorial/Mouse Right.png"},
        {"shift_mouse", "images/tutorial/Mouse Scroll Wheel.png"},
    };
    const auto found = images.find(input);
    return found == images.end() ? std::nullopt : std::optional<std::string>(found->second);
}

} // namespace Games::Components::Tutorials
