// fuzz-link: durnholt_simulation
// A world save from arbitrary bytes, full and header-only, and its thumbnail:
// a damaged file is refused with an error, never a crash or a huge block.
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/Serialisation/Thumbnail.h"
#include "Util/Exception.h"

#include <cstring>

namespace {

using namespace Simulation::Worlds::Serialisation;

Util::Serialisation::FileStream streamOf(const uint8_t* data, size_t size) {
    auto block = std::unique_ptr<uint8_t[]>(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(block.get(), data, size);
    return Util::Serialisation::FileStream(std::move(block), size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (auto mode : {ReadMode::HeaderOnly, ReadMode::Full}) {
        try {
            auto stream = streamOf(data, size);
            const auto file = load(stream, "fuzz.dhs", mode);
            makeThumbnail(file.extra);
        } catch (const ::Exception&) {
        }
    }
    return 0;
}
