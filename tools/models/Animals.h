#pragma once

#include <filesystem>

// models/<animal>_lod_0 … _lod_2 for the bear, crab, crocodile, deer, ibex
// and rabbit, and images/animals.png, the palette they share. Each stands on
// the origin facing +x, four model units to a metre: the objects display
// draws a model at a quarter of its object's scale. The coarser levels have
// fewer sides and, at the last, no legs.
void writeAnimals(const std::filesystem::path& assets);
