#pragma once

#include <filesystem>

// models/bush_cattail_generic_single_mature_a.gltf: one cattail, a thin
// stalk with its brown head and two leaves, about 4 units tall, standing on
// the origin.
void writeCattail(const std::filesystem::path& folder);
