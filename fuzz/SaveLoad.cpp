// fuzz-link: durnholt_simulation
// A world save from arbitrary bytes through the one reader the load page and
// the load share, header-only and full, and its thumbnail: a damaged file is
// refused with an error, never a crash or a huge block, and the two reads
// never disagree about what they both show.
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/Serialisation/Thumbnail.h"
#include "Util/Exception.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

using namespace Simulation::Worlds::Serialisation;

Util::Serialisation::FileStream streamOf(const uint8_t* data, size_t size) {
    auto block = std::unique_ptr<uint8_t[]>(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(block.get(), data, size);
    return Util::Serialisation::FileStream(std::move(block), size);
}

std::optional<SaveFile> read(const uint8_t* data, size_t size, ReadMode mode) {
    try {
        auto stream = streamOf(data, size);
        return load(stream, "fuzz.dhs", mode);
    } catch (const ::Exception&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto header = read(data, size, ReadMode::HeaderOnly);
    const auto full = read(data, size, ReadMode::Full);
    // The list must never refuse a save the load takes, nor show it otherwise.
    if (full && (!header || header->world.dimensions != full->world.dimensions ||
                 header->world.name != full->world.name || header->version != full->version))
        std::abort();
    if (header) {
        try {
            makeThumbnail(header->extra);
        } catch (const ::Exception&) {
        }
    }
    return 0;
}
