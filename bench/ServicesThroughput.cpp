// bench-link: durnholt_util
// Messages per second through the service manager, from the benchmark's
// thread to a service on its own thread: each batch is counted once the
// receiver has handled all of it.
#include "Util/Services/Manager.h"
#include "Util/Services/Service.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

struct Payload : Util::Services::Message {
    explicit Payload(int value) : value(value) {}
    int value;
};

class Counter : public Util::Services::Service {
public:
    Counter() : Service("counter") { startThread(); }
    ~Counter() override { stopThread(); }

    std::atomic<std::int64_t> handled{0};

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        handled.fetch_add(1, std::memory_order_relaxed);
    }
};

void messagesBetweenThreads(benchmark::State& state) {
    Counter counter;
    auto& manager = Util::Services::Manager::instance();
    const int batch = static_cast<int>(state.range(0));
    std::int64_t expected = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            manager.send(std::make_unique<Util::Services::MessageWrapper>(
                100, std::make_unique<Payload>(i), Util::Services::MessageWrapper::noSender, counter.getId()));
        expected += batch;
        while (counter.handled.load(std::memory_order_relaxed) < expected)
            std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

BENCHMARK(messagesBetweenThreads)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
