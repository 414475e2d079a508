#pragma once

#include <filesystem>

// models/eagle.gltf and images/eagle.png: an eagle gliding with spread
// wings, in the flight model's frame: beak toward +x, back up (+y), wings
// along z, about 7 long and 13 across, centred on its body.
void writeEagle(const std::filesystem::path& assets);
