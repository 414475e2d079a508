// bench-link: durnholt_util
// How fast NBT trees are written and parsed, in MB/s of encoded data, on a
// large generated tree shaped like a save: many compounds of mixed small tags
// and some big arrays.
#include "Util/Serialisation/NBT/Parser.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace Util::Serialisation;
using namespace Util::Serialisation::NBT;

std::unique_ptr<TagCompound> largeTree() {
    auto root = std::make_unique<TagCompound>("root");
    std::vector<TagPtr> objects;
    for (int i = 0; i < 50000; ++i) {
        auto object = std::make_unique<TagCompound>("");
        object->children.push_back(std::make_unique<TagInt>("id", i));
        object->children.push_back(std::make_unique<TagString>("kind", i % 3 ? "tree" : "building"));
        object->children.push_back(std::make_unique<TagDouble>("x", i * 0.5));
        object->children.push_back(std::make_unique<TagDouble>("y", i * 0.25));
        object->children.push_back(std::make_unique<TagFloat>("age", float(i % 100)));
        object->children.push_back(std::make_unique<TagByte>("alive", int8_t(1)));
        objects.push_back(std::move(object));
    }
    root->children.push_back(std::make_unique<TagList>(std::move(objects), "objects", TagCompoundId));
    for (int layer = 0; layer < 4; ++layer) {
        std::vector<int32_t> cells(1 << 20);
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = int32_t(i * 2654435761u);
        root->children.push_back(std::make_unique<TagIntArray>("layer" + std::to_string(layer), std::move(cells)));
    }
    root->children.push_back(std::make_unique<TagByteArray>("blocks", std::vector<uint8_t>(8 << 20, 7)));
    return root;
}

const TagCompound& tree() {
    static const auto built = largeTree();
    return *built;
}

void NbtWrite(benchmark::State& state) {
    tree();
    uint64_t bytes = 0;
    for (auto _ : state) {
        Buffer buffer(4 * 1024 * 1024);
        tree().write(buffer);
        bytes = buffer.getSize();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(bytes * state.iterations()));
}

void NbtParse(benchmark::State& state) {
    Buffer encoded(4 * 1024 * 1024);
    tree().write(encoded);
    for (auto _ : state) {
        auto block = std::unique_ptr<uint8_t[]>(new uint8_t[encoded.getSize()]);
        std::memcpy(block.get(), encoded.data(), encoded.getSize());
        FileStream stream(std::move(block), encoded.getSize());
        auto tags = Parser().readTags(stream);
        benchmark::DoNotOptimize(tags.data());
    }
    state.SetBytesProcessed(int64_t(encoded.getSize() * state.iterations()));
}

BENCHMARK(NbtWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(NbtParse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
