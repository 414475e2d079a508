#pragma once

#include <optional>
#include <string>

namespace Games::Components::Tutorials {

// The picture of a camera or brush lesson by its input name ("middle_mouse",
// "keyboard_w", …, "shift_mouse"); none for a name not in the table.
std::optional<std::string> inputImage(const std::string& input);

} // namespace Games::Components::Tutorials
