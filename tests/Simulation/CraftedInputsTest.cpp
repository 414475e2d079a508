// The readers of files from outside, each against the crafted input that once
// cost it far more memory than the file's size: a save claiming a world this
// machine cannot make, a small save whose thumbnail claims a huge picture, a
// region file whose chunks inflate to trees of tens of megabytes and an
// objects file naming entities far apart. Each is read in a child of its own,
// whose growth must stay within the reader's multiple of the input's size
// plus a fixed allowance (and what the declared world needs once its size
// passed the machine's check).
#include "Platform/Entities/Registry.h"
#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Simulation/Objects/Serialise.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ImageHeightmap.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/Serialisation/Thumbnail.h"
#include "Support/PeakMemory.h"
#include "Support/TempFolder.h"
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/Parser.h"
#include "Worlds/Serialisation/SaveSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace NBT = Util::Serialisation::NBT;
namespace Saves = Simulation::Worlds::Serialisation;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t MiB = std::uint64_t(1) << 20;

Bytes readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A zlib stream of `length` zero bytes, made a megabyte at a time.
Bytes zlibZeros(std::uint64_t length) {
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
    const Bytes zeros(MiB, 0);
    Bytes out;
    std::uint8_t chunk[65536];
    for (std::uint64_t left = length;;) {
        const std::uint64_t take = std::min<std::uint64_t>(left, zeros.size());
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = uInt(take);
        left -= take;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result;
        do {
            stream.next_out = chunk;
            stream.avail_out = sizeof chunk;
            result = deflate(&stream, flush);
            out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
        if (result == Z_STREAM_END)
            break;
    }
    deflateEnd(&stream);
    return out;
}

Bytes zlibOf(const Bytes& data) {
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), uLong(data.size()), Z_BEST_COMPRESSION), Z_OK);
    out.resize(size);
    return out;
}

void putBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int width = 4) {
    for (int i = 0; i < width; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * (width - 1 - i)));
}

// A save of a world `side` cells a side whose four layers each state the
// whole grid and inflate to zeros: about a megabyte of file for 8192, which a
// full read once inflated to a gigabyte before anything asked whether such a
// world could be made.
fs::path hugeWorldSave(const fs::path& folder, int side) {
    const std::uint64_t cells = std::uint64_t(side) * std::uint64_t(side) * 4;
    Bytes layer(4);
    for (int i = 0; i < 4; ++i)
        layer[std::size_t(i)] = std::uint8_t(cells >> (8 * i));
    const Bytes stream = zlibZeros(cells);
    layer.insert(layer.end(), stream.begin(), stream.end());

    std::vector<NBT::TagPtr> data;
    for (const char* name : {"landHeights", "waterHeights", "sediment", "dirtDepth"})
        data.push_back(std::make_unique<NBT::TagByteArray>(name, Bytes(layer)));
    std::vector<NBT::TagPtr> config;
    config.push_back(NBT::fromIvec2({side, side}, "dimensions"));
    std::vector<NBT::TagPtr> meta;
    meta.push_back(std::make_unique<NBT::TagInt>("version", 1));
    std::vector<NBT::TagPtr> world;
    world.push_back(std::make_unique<NBT::TagCompound>("meta", std::move(meta)));
    world.push_back(std::make_unique<NBT::TagCompound>("config", std::move(config)));
    world.push_back(std::make_unique<NBT::TagCompound>("worldData", std::move(data)));
    std::vector<NBT::TagPtr> root;
    root.push_back(Saves::writeMeta(1));
    root.push_back(std::make_unique<NBT::TagCompound>("world", std::move(world)));
    const fs::path file = folder / ("claims-" + std::to_string(side) + ".dhs");
    Saves::writeTagFile(NBT::TagCompound("root", std::move(root)), file);
    return file;
}

// A small world's save whose thumbnail is the given JPEG.
fs::path saveWithThumbnail(const fs::path& folder, const Bytes& jpeg) {
    auto save = Saves::SaveFile::setData(SaveSupport::sampleRecord({4, 4}));
    save.extra.imageData = jpeg;
    save.path = folder / "thumbnail.dhs";
    save.write();
    return save.path;
}

// A region file of `chunks` chunks, one sector each, whose every tree is a
// list of `elements` bytes: a few hundred bytes of stream that inflate to
// most of a megabyte and hold some seventy bytes of tags per element.
Bytes regionOfByteLists(int chunks, std::int32_t elements) {
    using Simulation::Export::Minecraft::Region;
    Bytes tree = {10, 0, 0, 9, 0, 1, 'x', 1, 0, 0, 0, 0};
    putBigEndian(tree, 8, std::uint32_t(elements));
    tree.resize(tree.size() + std::size_t(elements), 0);
    tree.push_back(0);
    const Bytes stream = zlibOf(tree);
    Bytes file(Region::headerBytes + std::size_t(chunks) * Region::sectorBytes, 0);
    for (int i = 0; i < chunks; ++i) {
        const std::uint32_t sector = std::uint32_t(2 + i);
        putBigEndian(file, std::size_t(i) * 4, sector << 8 | 1);
        const std::size_t at = sector * Region::sectorBytes;
        putBigEndian(file, at, std::uint32_t(stream.size() + 1));
        file[at + 4] = 2;
        std::copy(stream.begin(), stream.end(), file.begin() + std::ptrdiff_t(at + 5));
    }
    return file;
}

// An objects file of `count` buildings, each a compound of its entity alone
// (the rest defaults), their slot indices `spacing` apart above the reader's
// fixed allowance of slots.
Bytes objectsSpread(std::int32_t count, std::uint32_t spacing) {
    std::vector<NBT::TagPtr> elements;
    for (std::int32_t i = 0; i < count; ++i) {
        std::vector<NBT::TagPtr> children;
        const std::uint64_t index = (std::uint64_t(1) << 18) + std::uint64_t(i + 1) * spacing - 1;
        children.push_back(std::make_unique<NBT::TagLong>("entity", std::int64_t(index)));
        elements.push_back(std::make_unique<NBT::TagCompound>("", std::move(children)));
    }
    std::vector<NBT::TagPtr> lists;
    lists.push_back(std::make_unique<NBT::TagList>(std::move(elements), "Building", NBT::TagCompoundId));
    const auto buffer = NBT::TagCompound("root", std::move(lists)).encoded();
    return Bytes(buffer.data(), buffer.data() + buffer.getSize());
}

std::string said(const std::function<std::string()>& read) {
    try {
        return read();
    } catch (const ::Exception& error) {
        return std::string("error: ") + error.what();
    }
}

struct Crafted {
    std::string name;
    std::uint64_t inputBytes;
    std::function<std::string()> read;
    // The start of what the reader must say.
    std::string expected;
    // The reader's bytes of memory per byte of input.
    std::uint64_t multiple;
    // Fixed: the process's own growth in the child, the readers' fixed
    // buffers, and the declared world's grids once its size passed.
    std::uint64_t allowance;
};

TEST(CraftedInputs, EachReaderStaysWithinItsMultipleOfTheInput) {
    const TempFolder folder;
    // A machine whose driver makes worlds of 2048 a side at most and whose memory
    // the reader is not told of (llvmpipe makes 1024).
    constexpr int machineSide = 2048;
    const fs::path huge = hugeWorldSave(folder.path(), 8192);
    const fs::path largest = hugeWorldSave(folder.path(), machineSide);
    const Bytes jpeg = readBytes(fs::path(DURNHOLT_TEST_FIXTURES) / "crafted" / "arithmetic-11032x4096.jpg");
    const fs::path thumbnailed = saveWithThumbnail(folder.path(), jpeg);
    const fs::path region = folder.path() / "r.0.0.mca";
    writeBytes(region, regionOfByteLists(8, 600000));
    const fs::path objectsFar = folder.path() / "objects-far.nbt";
    writeBytes(objectsFar, objectsSpread(20000, 256));
    const fs::path objectsNear = folder.path() / "objects-near.nbt";
    writeBytes(objectsNear, objectsSpread(20000, Simulation::Objects::slotsPerObject));

    const auto fullLoad = [&](const fs::path& file) {
        const auto save =
            Saves::load(file, Saves::ReadMode::Full, Simulation::Worlds::Generators::MachineLimits{machineSide});
        return "read " + std::to_string(save.world.dimensions.x);
    };
    const auto listed = [&](const fs::path& file) {
        const auto save = Saves::load(file, Saves::ReadMode::HeaderOnly);
        return std::string(Saves::makeThumbnail(save.extra) ? "listed with its picture" : "listed without a picture");
    };
    const auto regionRead = [&] {
        Simulation::Export::Minecraft::BlockRegistry registry;
        Util::Serialisation::Buffer buffer(region);
        return "read " + std::to_string(Simulation::Export::Minecraft::Region::read(registry, buffer).chunkTags.size());
    };
    const auto objectsRead = [&](const fs::path& file) {
        const auto registry = Simulation::Objects::loadObjects(file);
        return "read " + std::to_string(registry->size());
    };
    const auto heightMap = [&] {
        Simulation::Worlds::Config::Root config;
        config.setup.dimensions = {256 * 16, 256 * 16};
        Simulation::Worlds::Generators::ImageHeightmap(
            config, std::make_shared<const Bytes>(jpeg), {0.5f, -20.0f, 100.0f, 8.0f});
        return std::string("read");
    };
    const std::uint64_t worldGrid = std::uint64_t(machineSide) * machineSide * 4;
    // The tree's budget and the slots the objects' indices may reach; the
    // allowance's slots cost the registry and up to fourteen storages each.
    const std::uint64_t objectsMultiple = NBT::Parser::memoryPerInputByte + 16;
    const std::uint64_t objectsAllowance = Simulation::Objects::slotAllowance * (9 + 14 * 4) + 16 * MiB;

    const std::vector<Crafted> cases = {
        {"a 1 MB save claiming 8192 x 8192, four layers of zeros", fs::file_size(huge), [&] { return fullLoad(huge); },
         "error: This world is 8192 × 8192 cells, and this computer's graphics can make worlds of at most 2048",
         NBT::Parser::memoryPerInputByte + 1, 16 * MiB},
        {"the same claiming 2048 x 2048, the largest that machine makes", fs::file_size(largest),
         [&] { return fullLoad(largest); }, "read 2048", NBT::Parser::memoryPerInputByte + 1,
         16 * MiB + 4 * worldGrid},
        {"the same where the machine has 1 GB free: refused before its layers", fs::file_size(largest),
         [&] {
             Saves::load(largest, Saves::ReadMode::Full,
                         Simulation::Worlds::Generators::MachineLimits{machineSide, 0, 1000 * MiB});
             return std::string("read");
         },
         "error: This world is 2048 × 2048 cells and needs ", NBT::Parser::memoryPerInputByte + 1, 16 * MiB},
        {"a small save whose thumbnail is a 208-byte JPEG of 11032 x 4096", fs::file_size(thumbnailed),
         [&] { return listed(thumbnailed); }, "listed without a picture", NBT::Parser::memoryPerInputByte + 1,
         16 * MiB},
        {"the 208-byte JPEG as the height map of a world of 256 x 256", jpeg.size(), heightMap,
         "error: broken JPEG: image size 11032 x 4096 out of range", 0, 16 * MiB},
        {"a 40 KB region file of 8 chunks inflating to lists of 600000 bytes", fs::file_size(region), regionRead,
         "error: NBT data needs more memory than a valid tree of its kind holds",
         Simulation::Export::Minecraft::Region::maxChunkTreeMemory /
             Simulation::Export::Minecraft::Region::sectorBytes,
         16 * MiB},
        {"objects naming 20000 entities 256 slots apart", fs::file_size(objectsFar),
         [&] { return objectsRead(objectsFar); }, "error: Entity", objectsMultiple, objectsAllowance},
        {"objects naming 20000 entities as far apart as the reader allows", fs::file_size(objectsNear),
         [&] { return objectsRead(objectsNear); }, "read 20000", objectsMultiple, objectsAllowance},
    };
    for (const Crafted& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = TestSupport::runInChild([&] { return said(c.read); });
        EXPECT_EQ(outcome.said.substr(0, c.expected.size()), c.expected) << outcome.said;
        const std::uint64_t bound = c.inputBytes * c.multiple + c.allowance;
        if (TestSupport::peakMemoryMeaningful) {
            EXPECT_LE(outcome.peakGrowthBytes, bound)
                << outcome.peakGrowthBytes / MiB << " MiB for " << c.inputBytes << " bytes";
        }
    }
}

} // namespace

namespace {

// What each reader costs for the smallest input it takes, over its multiple
// of the input: the fixed costs the README's reader table states beside the
// multiples (in MB of 10^6 bytes; the child's own growth included).
TEST(CraftedInputs, EachReadersFixedCostIsWhatTheReadmeStates) {
    const TempFolder folder;
    const fs::path save = hugeWorldSave(folder.path(), 16);
    const fs::path region = folder.path() / "r.0.0.mca";
    writeBytes(region, regionOfByteLists(1, 16));
    const fs::path objects = folder.path() / "objects.nbt";
    writeBytes(objects, objectsSpread(1, 1));
    struct Fixed {
        const char* name;
        fs::path file;
        std::function<std::string()> read;
        std::string expected;
        std::uint64_t multiple;
        double statedMB;
    };
    const std::vector<Fixed> cases = {
        {"a save of a 16 x 16 world, loaded", save,
         [&] { return "read " + std::to_string(Saves::load(save).world.dimensions.x); }, "read 16",
         NBT::Parser::memoryPerInputByte + 1, 4.0},
        {"the same, listed", save,
         [&] { return "listed " + std::to_string(Saves::load(save, Saves::ReadMode::HeaderOnly).world.dimensions.x); },
         "listed 16", NBT::Parser::memoryPerInputByte + 1, 2.5},
        {"a region file of one small chunk", region,
         [&] {
             Simulation::Export::Minecraft::BlockRegistry registry;
             Util::Serialisation::Buffer buffer(region);
             return "read " +
                    std::to_string(Simulation::Export::Minecraft::Region::read(registry, buffer).chunkTags.size());
         },
         "read 1",
         Simulation::Export::Minecraft::Region::maxChunkTreeMemory / Simulation::Export::Minecraft::Region::sectorBytes,
         3.5},
        {"an objects file of one entity", objects,
         [&] { return "read " + std::to_string(Simulation::Objects::loadObjects(objects)->size()); }, "read 1",
         NBT::Parser::memoryPerInputByte, 6.5},
    };
    for (const Fixed& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = TestSupport::runInChild([&] { return said(c.read); });
        EXPECT_EQ(outcome.said, c.expected);
        const std::uint64_t bytes = fs::file_size(c.file);
        const double fixedMB = (double(outcome.peakGrowthBytes) - double(bytes * c.multiple)) / 1e6;
        std::cout << c.name << ": " << bytes << " bytes, " << outcome.peakGrowthBytes / 1e6 << " MB, fixed "
                  << fixedMB << " MB" << std::endl;
        if (TestSupport::peakMemoryMeaningful) {
            EXPECT_LE(fixedMB, c.statedMB);
        }
    }
}

} // namespace
