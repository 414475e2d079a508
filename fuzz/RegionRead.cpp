// fuzz-link: durnholt_simulation
// The region file reader on arbitrary bytes: header, sectors, inflate, NBT and
// the chunk trees. It may refuse them, never crash or read past the data.
#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Util/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Simulation::Export::Minecraft;
    // Exactly the input's bytes, so that a read past them is caught.
    Util::Serialisation::Buffer buffer(size);
    buffer.writeBytes(data, size);
    buffer.seek(0);
    BlockRegistry registry;
    try {
        Region::read(registry, buffer);
    } catch (const ::Exception&) {
    }
    return 0;
}
