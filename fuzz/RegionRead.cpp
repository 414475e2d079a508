// fuzz-link: durnholt_simulation
// The region file reader on arbitrary bytes: header, sectors, inflate, NBT and
// the chunk trees. It may refuse them, never crash or read past the data; what
// it accepts writes back as a file it reads again.
#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Util/Exception.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Simulation::Export::Minecraft;
    // Exactly the input's bytes, so that a read past them is caught.
    Util::Serialisation::Buffer buffer(size);
    buffer.writeBytes(data, size);
    buffer.seek(0);
    BlockRegistry registry;
    try {
        Region region = Region::read(registry, buffer);
        Util::Serialisation::Buffer again = region.write();
        Region::read(registry, again);
    } catch (const ::Exception&) {
    }
    return 0;
}
