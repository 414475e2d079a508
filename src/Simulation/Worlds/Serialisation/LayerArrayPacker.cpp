#include "Simulation/Worlds/Serialisation/LayerArrayPacker.h"

#include "Simulation/Worlds/Serialisation/LayerArray.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

namespace Simulation::Worlds::Serialisation {

namespace {

// Compression is all arithmetic on a few MiB each: a handful of threads takes
// most of the gain without crowding the simulation's own.
constexpr unsigned mostThreads = 4;

} // namespace

std::unique_ptr<Util::Serialisation::NBT::TagByteArray> LayerArrayPacker::add(const Data::Array2DGeneric& array,
                                                                              const std::string& name) {
    auto tag = std::make_unique<Util::Serialisation::NBT::TagByteArray>(name, std::vector<std::uint8_t>{});
    pending.push_back({&array, tag.get()});
    return tag;
}

void LayerArrayPacker::run() {
    std::vector<std::exception_ptr> failures(pending.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < pending.size(); i = next++) {
            try {
                pending[i].tag->value = packCells(*pending[i].array);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    const unsigned available = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min<std::size_t>(std::min(available, mostThreads), pending.size());
    std::vector<std::thread> threads;
    // Without another thread the calling one does all the work.
    try {
        for (std::size_t i = 1; i < helpers; ++i)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
    for (auto& thread : threads)
        thread.join();
    pending.clear();
    for (const auto& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace Simulation::Worlds::Serialisation
