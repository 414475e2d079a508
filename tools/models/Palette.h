#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

// A texture of flat colour bands side by side, for models coloured by part:
// a vertex takes its part's colour through the band's texture coordinate.
struct Palette {
    std::vector<std::array<uint8_t, 3>> colours;

    glm::vec2 uv(int band) const { return {(float(band) + 0.5f) / float(colours.size()), 0.5f}; }
    void write(const std::filesystem::path& path) const;
};
