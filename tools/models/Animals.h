#pragma once

#include <filesystem>

// models/<animal>_lod_0 … _lod_2 for the bear, crab, crocodile, deer, ibex
// and rabbit, and images/animals.png, the palette they share. Each stands on
// the origin facing +x, one world unit to a metre; the coarser levels have
// fewer sides and, at the last, no legs.
void writeAnimals(const std::filesystem::path& assets);
