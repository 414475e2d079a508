#pragma once

#include <filesystem>

// models/pole.gltf and images/pole.png: a surveyor's pole 16 tall standing on
// the origin, banded red and white a unit at a time, with a ball on top and a
// pennant flying toward (-1, 0, -1), which the display turns to face the map.
void writePole(const std::filesystem::path& assets);
