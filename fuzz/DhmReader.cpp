// fuzz-link: durnholt_graphics
// Model files come from mods and old installs: any bytes must end in the
// archive's exception, never a crash or an allocation larger than the file.
#include "Graphics/Models/DhmFile.h"

#include <cereal/details/helpers.hpp>

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    try {
        Graphics::Models::DhmFile::read(stream, size);
    } catch (const cereal::Exception&) {
    }
    return 0;
}
