// Writes the game's biome list as a GLSL include, so the shaders know every
// biome by the same id as the game.
#include "Simulation/Data/Layers/BiomeIdsGlsl.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: generate_biome_ids <output file>\n";
        return 2;
    }
    const std::filesystem::path output = argv[1];
    std::filesystem::create_directories(output.parent_path());
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << Simulation::Data::Layers::BiomeIds::glsl();
    file.close();
    if (!file) {
        std::cerr << "could not write " << output << "\n";
        return 1;
    }
    return 0;
}
