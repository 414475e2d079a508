#pragma once

#include <filesystem>

// models/location.gltf, the marker that stands where a building is (a post
// with a square sign the display turns toward the camera; 8 units tall, which
// a building's scale of 150, drawn at a quarter, makes about its own width),
// and the signs' pictures images/building_<type>.png for every building type the display
// shows except the farm, whose picture the sandbox page's generator draws.
void writeBuildings(const std::filesystem::path& assets);
