#pragma once

#include <glm/vec3.hpp>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace SchematicFiles {

// A version 2 schematic built by hand, each part open to damage.
struct SchematicSource {
    std::optional<int32_t> version = 2;
    int16_t width = 1;
    int16_t height = 1;
    int16_t length = 1;
    std::map<std::string, int32_t> palette;
    // Palette indices; written as variable-length integers.
    std::vector<int32_t> values;
    std::optional<glm::ivec3> offset;
    bool extraRoot = false;
    bool widthAsInt = false;

    void write(const std::filesystem::path& path) const;
};

} // namespace SchematicFiles
