// bench-link: durnholt_graphics
// What a model costs at start-up: our .dhm file against the same bytes read
// into plain containers plus the one texture upload any reader must make, and
// the glTF import it replaces. The goal: a .dhm load within 1.5 times the
// reference, printed as a ratio of the same run.
#include "Graphics/Models/AssimpLoader.h"
#include "Graphics/Models/DhmLoader.h"
#include "Graphics/Textures/Manager.h"

#include "Platform/Kit/Assets.h"
#include "Platform/Kit/HeadlessContext.h"

#include <benchmark/benchmark.h>
#include <cereal/archives/portable_binary.hpp>
#include <cereal/types/array.hpp>
#include <cereal/types/set.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "RatioReporter.h"

namespace {

namespace fs = std::filesystem;
using namespace Graphics::Models;

// The path is built once, on the first call, and carries the process id, so two runs at the same
// time do not overwrite each other's file. main writes the file there before any benchmark runs
// and removes it at the end. dhmLoad and mirrorReadAndUpload both open this one file.
const fs::path& dhmPath() {
    static const fs::path path = fs::temp_directory_path() / ("durnholt-bench-walker-" + std::to_string(::getpid()) + ".dhm");
    return path;
}

fs::path gltfPath() { return Kit::Assets::getPath("models/walker.gltf"); }

struct MirrorEntry {
    int32_t type, firstFrame, endFrame, frameCount;
    std::set<double> keyTimes;
    std::string name;
    template <class Archive>
    void serialize(Archive& archive) {
        // The stream holds no field names, so this order is the file's layout. It differs from the
        // order of the members: keyTimes is read second, before the three other integers. Swapping
        // two arguments would misread everything after them.
        archive(type, keyTimes, firstFrame, endFrame, frameCount, name);
    }
};

// The file's fields in the serialisation library's own containers.
struct Mirror {
    std::vector<uint32_t> indices;
    std::vector<std::array<float, 3>> positions, normals;
    std::vector<std::array<float, 2>> texCoords, aoTexCoords;
    std::vector<std::array<float, 4>> boneWeights, boneIndices;
    std::string textureName, emissiveName, aoName;
    bool hasEmissive = false, animated = false, loaded = false, hasAmbientOcclusion = false;
    int32_t reservedValue = 0, boneCount = 0, valueCount = 0, width = 0, height = 0;
    std::vector<MirrorEntry> entries;
    std::vector<float> values;

    template <class Archive>
    void load(Archive& archive) {
        // Vectors and strings each carry their own length in the stream. hasEmissive has to be
        // read in this call because it decides what the next bytes are.
        archive(indices, positions, normals, texCoords, boneWeights, boneIndices, textureName, hasEmissive);
        // The name is in the stream only when the flag is set. Reading it regardless would take
        // the bytes of reservedValue and what follows for a string length.
        if (hasEmissive)
            archive(emissiveName);
        archive(reservedValue, boneCount, entries, animated, valueCount, width, height);
        // The values are raw bytes without a length of their own, so valueCount must have been
        // read first and the vector sized to receive them. With a valueCount of 1000 the next line
        // reads exactly 4000 bytes.
        values.resize(size_t(valueCount));
        archive(cereal::binary_data(values.data(), values.size() * sizeof(float)));
        archive(loaded, hasAmbientOcclusion);
        if (hasAmbientOcclusion)
            archive(aoTexCoords, aoName);
    }
};

void dhmLoad(benchmark::State& state) {
    DhmLoader loader;
    for (auto _ : state) {
        auto model = loader.load(dhmPath(), 0);
        // GL calls may return before their work is done. Waiting here keeps the texture upload
        // inside the iteration that asked for it.
        glFinish();
        benchmark::DoNotOptimize(model.positions.data());
    }
}

void mirrorReadAndUpload(benchmark::State& state) {
    for (auto _ : state) {
        // The stream, the archive and the containers are made and freed inside the loop, so
        // opening the file and allocating count towards the reference.
        std::ifstream stream(dhmPath(), std::ios::binary);
        cereal::PortableBinaryInputArchive archive(stream);
        Mirror mirror;
        archive(mirror);
        Kit::Surface32f surface(mirror.width, mirror.height, true);
        // The values go in as one flat run, so the file's width, height and valueCount have to
        // describe the same texture.
        std::copy(mirror.values.begin(), mirror.values.end(), surface.getData());
        auto texture = Kit::gl::Texture2d::create(surface, animationTextureFormat());
        glFinish();
        benchmark::DoNotOptimize(texture.get());
    }
}

void gltfImport(benchmark::State& state) {
    AssimpLoader loader;
    for (auto _ : state) {
        auto model = loader.load(gltfPath(), 0);
        glFinish();
        benchmark::DoNotOptimize(model.positions.data());
    }
}

// Wall-clock time is used because work done on a driver's threads would not show in this thread's
// CPU time. It also adds "/real_time" to the reported name, which is why main looks times up by
// prefix.
BENCHMARK(dhmLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(mirrorReadAndUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(gltfImport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    Kit::HeadlessContext context;
    context.makeCurrent();
    Graphics::Textures::Manager::instance().add("ambient_occlusion", Kit::gl::TextureFormat());
    // Imports the glTF model once and saves it as the .dhm file, outside all timings. It needs the
    // current GL context and must come before the benchmarks, which read the file.
    DhmLoader().save(AssimpLoader().load(gltfPath(), 0), dhmPath());

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& times = reporter.seconds;
    // rfind with position 0 matches only at the start of a name. A benchmark that did not run, for
    // example because of a filter on the command line, gives 0.
    const auto find = [&](const std::string& prefix) {
        for (const auto& [name, time] : times)
            if (name.rfind(prefix, 0) == 0)
                return time;
        return 0.0;
    };
    const double dhm = find("dhmLoad"), reference = find("mirrorReadAndUpload"), gltf = find("gltfImport");
    // The checks skip the line when either time is absent and keep the division from zero. Times
    // of 6 ms and 5 ms print 1.2, which meets the goal.
    if (dhm > 0 && reference > 0)
        std::cout << ".dhm load / (mirror read + upload): " << dhm / reference << " (goal <= 1.5)\n";
    // This ratio is the other way up, so larger is better for the .dhm file: 120 ms against 6 ms
    // prints 20.
    if (dhm > 0 && gltf > 0)
        std::cout << "glTF import / .dhm load: " << gltf / dhm << "\n";
    fs::remove(dhmPath());
    benchmark::Shutdown();
    return 0;
}
