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
struct Inflated {
    std::vector<std::byte> bytes;
    std::uint64_t length = 0;
};

Inflated inflateAtMost(const std::vector<uint8_t>& bytes, std::uint64_t largest) {
    if (bytes.size() < 4)
        throw DecompressionException();
    const std::uint32_t stated = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                 std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    const std::uint64_t reachable = (bytes.size() - 4) * largestInflation + 1024;
    std::vector<std::byte> inflated(std::min<std::uint64_t>({stated, largest, reachable}));
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!decompressor)
        throw DecompressionException();
    std::size_t produced = 0;
    const auto result = libdeflate_zlib_decompress(decompressor.get(), bytes.data() + 4, bytes.size() - 4,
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
Data::Array2D<T> readCells(const Util::Serialisation::NBT::TagByteArray& tag, const SaveData& data) {
    const std::uint64_t expected = std::uint64_t(data.dimensions.x) * std::uint64_t(data.dimensions.y) * sizeof(T);
    const auto inflated = inflateAtMost(tag.value, expected);
    if (inflated.length != expected)
        throw ::Exception(fmt::format("Could not decompress {}, decompressed size {} does not match expected {}", tag.name,
                                      inflated.length, expected));
    Data::Array2D<T> array(data.dimensions, SaveData::savedResolution);
    if (expected)
        std::memcpy(array.data(), inflated.bytes.data(), expected);
    return array;
}

} // namespace

std::unique_ptr<Util::Serialisation::NBT::TagByteArray> writeLayerArray(const Data::Array2DGeneric& array,
                                                                         const std::string& name) {
    const std::uint64_t length = array.hasData ? array.byteSize() : 0;
    const std::byte* cells = length ? array.getClamped({0, 0}) : nullptr;
    auto block = Util::Serialisation::compress(cells, length);
    std::vector<uint8_t> bytes(block.data.get(), block.data.get() + block.length);
    return std::make_unique<Util::Serialisation::NBT::TagByteArray>(name, std::move(bytes));
}

Data::Array2D<float> readLayerArray(const Util::Serialisation::NBT::TagByteArray& tag, const SaveData& data) {
    try {
        return readCells<float>(tag, data);
    } catch (const DecompressionException& error) {
        throw ::Exception(fmt::format("Could not decompress {}, failed with: {}", tag.name, error.what()));
    }
}

Data::Array2D<unsigned int> readUnsignedLayerArray(const Util::Serialisation::NBT::TagByteArray& tag,
                                                   const SaveData& data) {
    return readCells<unsigned int>(tag, data);
}

} // namespace Simulation::Worlds::Serialisation
