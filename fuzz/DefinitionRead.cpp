// fuzz-link: durnholt_simulation
// The biome and plant definition readers on arbitrary bytes: definition files
// come from mods as well as from us. They may refuse a file, never crash.
#include "Simulation/Biomes/DefinitionFiles.h"
#include "Util/Exception.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The readers take a path: each input goes through one file of this process.
const std::filesystem::path& inputFile() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "durnholt-fuzz-definitions-XXXXXX").string();
        const int descriptor = mkstemp(pattern.data());
        if (descriptor < 0)
            std::abort();
        close(descriptor);
        return std::filesystem::path(pattern);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(inputFile().c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    try {
        Simulation::Biomes::readBiomeConfig(inputFile());
    } catch (const FileNotLoadable&) {
    }
    try {
        Simulation::Biomes::readPlantConfig(inputFile());
    } catch (const FileNotLoadable&) {
    }
    return 0;
}
