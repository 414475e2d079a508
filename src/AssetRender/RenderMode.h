#pragma once

#include <array>
#include <string_view>

namespace AssetRender {

// What an atlas render shows; the value is the "mode" the model shaders get.
enum RenderMode : int {
    DISPLAY = 0,
    VARIABLE_COLOUR = 1,
    FIXED_COLOUR = 2,
    COLOUR_PACKED = 3,
    VARIABLE_NORMALS = 4,
    FIXED_NORMALS = 5,
    NORMALS_PACKED = 6,
    DEPTH_TEST = 7,
    AMBIENT_OCCLUSION = 8,
};

// The "Render Mode" list, index = value.
constexpr std::array<std::string_view, 9> renderModeNames{
    "DISPLAY",         "VARIABLE_COLOUR", "FIXED_COLOUR", "COLOUR_PACKED",     "VARIABLE_NORMALS",
    "FIXED_NORMALS",   "NORMALS_PACKED",  "DEPTH_TEST",   "AMBIENT_OCCLUSION",
};

} // namespace AssetRender
