// fuzz-link: durnholt_simulation
// The objects' NBT form from arbitrary bytes, as the objects debug window
// reads "objects.nbt" back: a damaged tree is refused with an error, never a
// crash, and what it accepts writes back to a form that reads again.
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Serialise.h"
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <cstring>

namespace {

using namespace Util::Serialisation;

FileStream streamOf(const uint8_t* data, size_t size) {
    auto block = std::unique_ptr<uint8_t[]>(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(block.get(), data, size);
    return FileStream(std::move(block), size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<Entities::Registry> registry;
    try {
        auto stream = streamOf(data, size);
        auto tags = NBT::Parser().readTags(stream);
        if (tags.size() != 1)
            return 0;
        registry = Simulation::Objects::deserialise(NBT::cast<NBT::TagCompound>(*tags[0]));
    } catch (const ::Exception&) {
        return 0;
    }
    auto again = Simulation::Objects::serialise(*registry);
    (void)Simulation::Objects::deserialise(*again);
    return 0;
}
