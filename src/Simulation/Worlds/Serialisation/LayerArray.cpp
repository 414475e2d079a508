#include "Simulation/Worlds/Serialisation/LayerArray.h"

#include "Simulation/Worlds/Serialisation/SaveData.h"
#include "Util/Serialisation/Compression.h"

#include <fmt/format.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstring>

namespace Simulation::Worlds::Serialisation {

namespace {

using Util::Serialisation::DecompressionException;

// Deflate cannot expand a byte into more than this many (258 bytes per
// two-bit code, with slack): a room larger than the stream could fill is
// never allocated.
constexpr std::uint64_t largestInflation = 1032;

// The inflated bytes of a layer array, at most `largest` of them: neither the
// stated length nor the world's size alone sizes the buffer, the stream's own
// length bounds it too. A stream that does not fit its room cannot give the
// expected length; it reports its stated length instead.
// One decompressor per thread, kept: a save has 59 arrays.
libdeflate_decompressor* decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> kept(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!kept)
        throw DecompressionException();
    return kept.get();
}

std::uint32_t statedLength(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 4)
        throw DecompressionException();
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

struct Inflated {
    std::vector<std::byte> bytes;
    std::uint64_t length = 0;
};

Inflated inflateAtMost(const std::vector<uint8_t>& bytes, std::uint64_t largest) {
    const std::uint32_t stated = statedLength(bytes);
    const std::uint64_t reachable = (bytes.size() - 4) * largestInflation + 1024;
    std::vector<std::byte> inflated(std::min<std::uint64_t>({stated, largest, reachable}));
    std::size_t produced = 0;
    const auto result = libdeflate_zlib_decompress(decompressor(), bytes.data() + 4, bytes.size() - 4,
                                                   inflated.data(), inflated.size(), &produced);
    if (result == LIBDEFLATE_SUCCESS)
        return {std::move(inflated), produced};
    // More than the world's cells: the stated length (larger still) is as good
    // a report as any. Any other overflow is a damaged stream.
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE && inflated.size() == largest && stated > largest)
        return {{}, stated};
    throw DecompressionException();
}

template <typename T>
Data::Array2D<T> readCells(const Util::Serialisation::NBT::TagByteArray& tag, const SaveData& data,
                           const std::string& layer) {
    const std::uint64_t expected = std::uint64_t(data.dimensions.x) * std::uint64_t(data.dimensions.y) * sizeof(T);
    // Every file the game writes states exactly the grid's length: inflate
    // straight into the grid when the stream is long enough to fill it.
    if (statedLength(tag.value) == expected && (tag.value.size() - 4) * largestInflation + 1024 >= expected) {
        Data::Array2D<T> array(data.dimensions, SaveData::savedResolution);
        std::size_t produced = 0;
        const auto result = libdeflate_zlib_decompress(decompressor(), tag.value.data() + 4, tag.value.size() - 4,
                                                       array.data(), expected, &produced);
        if (result == LIBDEFLATE_SUCCESS && produced == expected)
            return array;
        // Otherwise the bounded path below finds out what is wrong and says so.
    }
    const auto inflated = inflateAtMost(tag.value, expected);
    if (inflated.length != expected)
        throw ::Exception(fmt::format("Could not decompress {}, decompressed size {} does not match expected {}", layer,
                                      inflated.length, expected));
    Data::Array2D<T> array(data.dimensions, SaveData::savedResolution);
    if (expected)
        std::memcpy(array.data(), inflated.bytes.data(), expected);
    return array;
}

} // namespace

std::vector<std::uint8_t> packCells(const Data::Array2DGeneric& array) {
    const std::uint64_t length = array.hasData ? array.byteSize() : 0;
    const std::byte* cells = length ? array.getClamped({0, 0}) : nullptr;
    auto block = Util::Serialisation::compress(cells, length);
    return std::vector<std::uint8_t>(block.data.get(), block.data.get() + block.length);
}

std::unique_ptr<Util::Serialisation::NBT::TagByteArray> writeLayerArray(const Data::Array2DGeneric& array,
                                                                         const std::string& name) {
    return std::make_unique<Util::Serialisation::NBT::TagByteArray>(name, packCells(array));
}

namespace {

template <typename T>
Data::Array2D<T> readNamed(const Util::Serialisation::NBT::TagByteArray& tag, const SaveData& data,
                           const std::string& layer) {
    const std::string& name = layer.empty() ? tag.name : layer;
    try {
        return readCells<T>(tag, data, name);
    } catch (const DecompressionException& error) {
        throw ::Exception(fmt::format("Could not decompress {}, failed with: {}", name, error.what()));
    }
}

} // namespace

Data::Array2D<float> readLayerArray(const Util::Serialisation::NBT::TagByteArray& tag, const SaveData& data,
                                    const std::string& layer) {
    return readNamed<float>(tag, data, layer);
}

// The unsigned grids say which layer failed too: a bare "could not
// decompress" left the player no way to tell which part of the save is broken.
Data::Array2D<unsigned int> readUnsignedLayerArray(const Util::Serialisation::NBT::TagByteArray& tag,
                                                   const SaveData& data, const std::string& layer) {
    return readNamed<unsigned int>(tag, data, layer);
}

} // namespace Simulation::Worlds::Serialisation
