#pragma once

// The body of a tool that writes one generated file: the text the game makes
// of one of its own descriptions (the layer layout, the biome list), to the
// path given on the command line.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

inline int writeGeneratedInclude(int argc, char** argv, const char* tool, const std::string& text) {
    if (argc != 2) {
        std::cerr << "usage: " << tool << " <output file>\n";
        return 2;
    }
    const std::filesystem::path output = argv[1];
    std::filesystem::create_directories(output.parent_path());
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::cerr << "could not write " << output << "\n";
        return 1;
    }
    return 0;
}
