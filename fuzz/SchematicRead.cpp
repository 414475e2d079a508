// fuzz-link: durnholt_simulation
// The schematic reader on arbitrary bytes: theme shapes may come from anyone's
// editor. A file may be refused with the program's errors, never crash.
#include "Simulation/Export/Minecraft/Schematic.h"
#include "Util/Exception.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The reader takes a path: each input goes through one file of this process.
const std::filesystem::path& inputFile() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "durnholt-fuzz-schematic-XXXXXX").string();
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
    Simulation::Export::Minecraft::BlockRegistry registry;
    try {
        Simulation::Export::Minecraft::readSchematic(registry, inputFile());
    } catch (const ::Exception&) {
    }
    return 0;
}
