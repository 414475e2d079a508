// bench-link: durnholt_util
// How fast NBT trees are written and parsed, in MB/s of encoded data, on two
// large generated trees: one shaped like a save (many compounds of mixed small
// tags and some big arrays), one like exported region chunks.
#include "Util/Serialisation/NBT/Parser.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

using namespace Util::Serialisation;
using namespace Util::Serialisation::NBT;

// Builds 50000 small compounds, then 16 MiB of integer arrays and one 8 MiB byte array. The
// objects cost many tiny tags and allocations, the arrays long runs of plain data, so a change
// that helps just one of the two kinds still shows in the total.
std::unique_ptr<TagCompound> largeTree() {
    auto root = std::make_unique<TagCompound>("root");
    std::vector<TagPtr> objects;
    for (int i = 0; i < 50000; ++i) {
        // Elements of an NBT list are stored without names, hence the empty one.
        auto object = std::make_unique<TagCompound>("");
        object->children.push_back(std::make_unique<TagInt>("id", i));
        // Every third object, starting with 0, is a "building" and the others are a "tree", so the
        // string length varies between 8 and 4 bytes.
        object->children.push_back(std::make_unique<TagString>("kind", i % 3 ? "tree" : "building"));
        object->children.push_back(std::make_unique<TagDouble>("x", i * 0.5));
        object->children.push_back(std::make_unique<TagDouble>("y", i * 0.25));
        object->children.push_back(std::make_unique<TagFloat>("age", float(i % 100)));
        object->children.push_back(std::make_unique<TagByte>("alive", int8_t(1)));
        objects.push_back(std::move(object));
    }
    // The list takes over the objects, and the element type is passed beside them.
    root->children.push_back(std::make_unique<TagList>(std::move(objects), "objects", TagCompoundId));
    for (int layer = 0; layer < 4; ++layer) {
        // 1 << 20 is 1048576 cells, or 4 MiB for each of the four layers.
        std::vector<int32_t> cells(1 << 20);
        // The product is cut to its low 32 bits. Because the multiplier is odd, no two cells of a
        // layer get the same value, and the values spread over the whole range, negatives
        // included. All four layers hold the same numbers.
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = int32_t(i * 2654435761u);
        root->children.push_back(std::make_unique<TagIntArray>("layer" + std::to_string(layer), std::move(cells)));
    }
    root->children.push_back(std::make_unique<TagByteArray>("blocks", std::vector<uint8_t>(8 << 20, 7)));
    return root;
}

// Shaped like the region chunks the export writes: sections of block-state
// palettes, packed long arrays and light arrays, about 79 MB in all.
std::unique_ptr<TagCompound> chunkTree() {
    auto root = std::make_unique<TagCompound>("region");
    for (int chunk = 0; chunk < 512; ++chunk) {
        auto level = std::make_unique<TagCompound>("chunk" + std::to_string(chunk));
        // The 512 chunks fill 32 columns and 16 rows: chunk 100 gets xPos 4 and zPos 3.
        level->children.push_back(std::make_unique<TagInt>("xPos", chunk % 32));
        level->children.push_back(std::make_unique<TagInt>("zPos", chunk / 32));
        level->children.push_back(std::make_unique<TagString>("Status", "minecraft:full"));
        std::vector<TagPtr> sections;
        // From -4 to 19 makes 24 sections a chunk, 12288 in all. Each holds 2048 bytes of packed
        // longs and twice 2048 bytes of light, so the arrays alone come to about 75.5 MB of the
        // total.
        for (int y = -4; y < 20; ++y) {
            auto section = std::make_unique<TagCompound>("");
            section->children.push_back(std::make_unique<TagByte>("Y", int8_t(y)));
            std::vector<TagPtr> palette;
            for (const char* block : {"minecraft:stone", "minecraft:dirt", "minecraft:grass_block", "minecraft:water"}) {
                auto entry = std::make_unique<TagCompound>("");
                entry->children.push_back(std::make_unique<TagString>("Name", block));
                palette.push_back(std::move(entry));
            }
            auto states = std::make_unique<TagCompound>("block_states");
            states->children.push_back(std::make_unique<TagList>(std::move(palette), "palette", TagCompoundId));
            std::vector<int64_t> packed(256);
            // The multiplication wraps at 64 bits and gives filler with no regular pattern. Adding
            // the chunk number makes the arrays differ between chunks, while the sections of one
            // chunk share the same data.
            for (size_t i = 0; i < packed.size(); ++i)
                packed[i] = int64_t(i * 0x9E3779B97F4A7C15ull + uint64_t(chunk));
            states->children.push_back(std::make_unique<TagLongArray>("data", std::move(packed)));
            section->children.push_back(std::move(states));
            section->children.push_back(std::make_unique<TagByteArray>("BlockLight", std::vector<uint8_t>(2048, 0x11)));
            section->children.push_back(std::make_unique<TagByteArray>("SkyLight", std::vector<uint8_t>(2048, 0xFF)));
            sections.push_back(std::move(section));
        }
        level->children.push_back(std::make_unique<TagList>(std::move(sections), "sections", TagCompoundId));
        root->children.push_back(std::move(level));
    }
    return root;
}

// 0: the save-shaped tree, 1: the chunk-shaped one.
const TagCompound& tree(int64_t shape) {
    // Both trees are built on the first call, whichever shape is asked for, and then live until
    // the program ends. The benchmarks make that first call before their timed loops, otherwise
    // the first iteration would pay for building them.
    static const auto save = largeTree();
    static const auto chunks = chunkTree();
    return shape == 0 ? *save : *chunks;
}

Buffer encoded(int64_t shape) { return tree(shape).encoded(); }

// The stream takes ownership of its block, so each parse needs its own copy of the encoded bytes.
// The allocation, the copy and the freeing of the parsed tags are therefore part of every measured
// parse.
void parse(const Buffer& encoded) {
    // A plain new[] leaves the bytes unset, where make_unique would first zero a block that the
    // next line overwrites in full.
    auto block = std::unique_ptr<uint8_t[]>(new uint8_t[encoded.getSize()]);
    std::memcpy(block.get(), encoded.data(), encoded.getSize());
    FileStream stream(std::move(block), encoded.getSize());
    auto tags = Parser().readTags(stream);
    benchmark::DoNotOptimize(tags.data());
}

void NbtWrite(benchmark::State& state) {
    // Called for its side effect alone: the trees get built before the timer starts.
    tree(state.range(0));
    uint64_t bytes = 0;
    for (auto _ : state) {
        Buffer buffer = encoded(state.range(0));
        bytes = buffer.getSize();
        benchmark::DoNotOptimize(buffer.data());
    }
    // The tree never changes, so the last size stands for every iteration. Ten iterations of 79 MB
    // count as 790 MB, which the library divides by the measured time.
    state.SetBytesProcessed(int64_t(bytes * state.iterations()));
}

void NbtParse(benchmark::State& state) {
    // Encoding happens once, ahead of the loop, and every iteration parses these same bytes.
    const Buffer bytes = encoded(state.range(0));
    for (auto _ : state)
        parse(bytes);
    state.SetBytesProcessed(int64_t(bytes.getSize() * state.iterations()));
}

// The goal: writing a tree runs at least half as fast as parsing it back.
// Each iteration times one write and one parse of the same tree; the counter
// is the write rate over the parse rate (1 means as fast).
void NbtWriteOverParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    tree(state.range(0));
    double writing = 0, parsing = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Buffer bytes = encoded(state.range(0));
        // One clock reading both ends the write and starts the parse, so nothing falls between the
        // two.
        const auto written = Clock::now();
        parse(bytes);
        writing += std::chrono::duration<double>(written - start).count();
        parsing += std::chrono::duration<double>(Clock::now() - written).count();
    }
    // Both directions handle the same number of bytes, so the size cancels and the rate ratio is
    // the inverse of the time ratio. With 0.2 s writing and 0.1 s parsing it is 0.5, which just
    // meets the goal.
    state.counters["write/parse"] = parsing / writing;
}

BENCHMARK(NbtWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NbtParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NbtWriteOverParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
