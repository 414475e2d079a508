// fuzz-link: durnholt_simulation
// A theme's "config.nbt" on arbitrary bytes: the NBT parser, then the plant
// configuration reader on whatever tree it gives. Refusals are the program's
// errors; nothing may crash.
#include "Simulation/Export/Minecraft/PlantConfig.h"
#include "Util/Exception.h"
#include "Util/Serialisation/FileStream.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace NBT = Util::Serialisation::NBT;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    try {
        Util::Serialisation::FileStream stream(std::move(copy), size);
        auto tags = NBT::Parser().readTags(stream);
        if (tags.size() != 1)
            return 0;
        if (const auto* root = dynamic_cast<const NBT::TagCompound*>(tags.front().get())) {
            Simulation::Export::Minecraft::PlantConfig plants("schematics");
            plants.read(*root);
        }
    } catch (const ::Exception&) {
    }
    return 0;
}
