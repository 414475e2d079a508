#pragma once

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Simulation/Data/Stores/Store.h"
#include "Simulation/Data/UpdateService.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"
#include "Util/Services/Service.h"
#include "Support/WaitUntil.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <thread>
#include <vector>

// Doubles for the stores and the services around them. None of them touches
// GL, so the tests that use them run without a context and under the thread
// sanitizer.
namespace StoreTestSupport {

using namespace Simulation::Data;

// A layer without rows, which needs no GL context to exist.
class RowlessLayer : public Layers::Layer {
public:
    RowlessLayer(glm::ivec2 size, glm::ivec2 offset, int resolution, std::string name)
        : Layer(std::vector<Layers::ComponentFormat>{}, size, offset, resolution, std::move(name), {}) {}

    const std::vector<std::string>& channelNames() const override {
        static const std::vector<std::string> none;
        return none;
    }
};

// The value a FakeStore delivers for every cell of a row: it tells the key and
// row apart, so a reader can check that it got what it asked for.
inline float rowValue(glm::ivec2 position, int resolution, int row) {
    return float(position.x * 1000 + position.y * 100 + resolution * 10 + row);
}

// A single-chunk store whose layers carry no data on the GPU: a fetch reads a
// row as an array made from the entry, and every update can cost time on a
// clock the test drives.
class FakeStore : public Stores::Store {
public:
    struct Options {
        int minResolution = 1;
        int maxResolution = 1;
        glm::ivec2 size{16, 16};
        int maxEntries = -1;
        bool readStale = false;
        bool singleChunk = true;
        int rows = 2;
        std::vector<LayerKey> inputs;
        // Reads its inputs without naming them as dependencies, and gives up
        // quietly while one is missing (as stores do with inputs they only
        // read when present).
        bool undeclaredInputs = false;
    };

    FakeStore(Stores::Manager* manager, std::string name, Options options)
        : Store(manager, options.minResolution, options.maxResolution, options.size, std::move(name), options.rows,
                options.maxEntries, 0x8814),
          options(options) {
        readStale = options.readStale;
    }

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override {
        if (options.singleChunk && position != glm::ivec2(0, 0))
            return nullptr;
        return std::make_shared<RowlessLayer>(size, position, resolution, name);
    }

    void update(LayerLookup& result, Stores::StoreChunk& entry, bool run) override {
        if (!run) {
            if (!options.undeclaredInputs)
                result.pending = options.inputs;
            return;
        }
        for (const LayerKey& input : options.inputs) {
            LayerLookup found = manager->findLayer(input.name, input.resolution, input.offset);
            if (!found.layer && options.undeclaredInputs)
                return;
            if (!found.layer)
                result.pending.insert(result.pending.end(), found.pending.begin(), found.pending.end());
        }
        if (!result.pending.empty())
            return;
        ++runs;
        if (clock)
            *clock += costMicroseconds;
        result.layer = entry.layer;
    }

    Stores::FetchedRow readRow(Layers::Layer& layer, int row) override {
        ++reads;
        Stores::FetchedRow fetched;
        if (row < 0 || row >= options.rows) {
            fetched.error = "no such row";
            return fetched;
        }
        auto array = std::make_unique<Array2D<float>>(glm::ivec2(4, 4), layer.resolution);
        for (int i = 0; i < 16; ++i)
            array->data()[i] = rowValue(layer.offset, layer.resolution, row);
        fetched.array = std::move(array);
        return fetched;
    }

    int levelOf(int resolution, glm::ivec2 position) const {
        const auto* entry = findEntry(resolution, position);
        return entry ? entry->level : -1;
    }

    // The eviction clock, moved by the test.
    Util::Time now() const override { return nowValue; }

    Options options;
    Util::Time nowValue = Util::Time::fromMilliseconds(1000);
    int runs = 0;
    int reads = 0;
    std::int64_t* clock = nullptr;
    std::int64_t costMicroseconds = 0;
};

// Options as the defaults with a change, for one-line store set-ups.
inline FakeStore::Options storeOptions(const std::function<void(FakeStore::Options&)>& change) {
    FakeStore::Options options;
    change(options);
    return options;
}

// The update service on a clock the test moves, that never waits for a GPU.
class TestUpdateService : public UpdateService {
public:
    FakeStore& addFake(const std::string& name, FakeStore::Options options = {}) {
        auto store = std::make_unique<FakeStore>(this, name, std::move(options));
        FakeStore& added = *store;
        addStore(std::move(store));
        return added;
    }

    std::int64_t clock = 0;
    // The GPU timestamps the service would have recorded, in order.
    std::vector<std::pair<std::string, std::int64_t>> gpuTimes;

protected:
    std::int64_t clockMicroseconds() const override { return clock; }
    void waitForGpu() override {}
    void recordGpuTime(std::string_view label, std::int64_t tag) override { gpuTimes.emplace_back(label, tag); }
};

// One response as a reader got it.
struct Answer {
    std::int64_t sender;
    LayerKey key;
    int row;
    int requesterValue;
    std::string error;
    std::shared_ptr<Array2DGeneric> array;
};

// A reader of layer rows: keeps every fetch response it is sent, and on its
// own thread when asked.
class Reader : public Util::Services::Service {
public:
    explicit Reader(std::string name = "reader", bool threaded = false) : Service(std::move(name)) {
        if (threaded)
            startThread();
    }
    ~Reader() override { stopThread(); }

    std::vector<Answer> answers() const {
        std::lock_guard guard(mutex);
        return received;
    }
    std::size_t answerCount() const {
        std::lock_guard guard(mutex);
        return received.size();
    }

    std::vector<int> receivedKinds() const {
        std::lock_guard guard(mutex);
        return kinds;
    }
    std::vector<AddMeasureResponse> measureAnswers() const {
        std::lock_guard guard(mutex);
        return measures;
    }

    // Something to do on the reader's own thread before its next messages.
    void onOwnThread(std::function<void(Reader&)> work) {
        std::lock_guard guard(mutex);
        pending.push_back(std::move(work));
    }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        std::lock_guard guard(mutex);
        kinds.push_back(message->kind);
        if (auto* measure = dynamic_cast<AddMeasureResponse*>(message->message.get()))
            measures.push_back(*measure);
        auto* response = dynamic_cast<FetchResponse*>(message->message.get());
        if (!response)
            return;
        Answer answer{message->sender, response->key, response->row, response->requesterValue, response->error,
                      std::shared_ptr<Array2DGeneric>(std::move(response->array))};
        received.push_back(std::move(answer));
    }

    void threadMain() override {
        while (!isStopping()) {
            std::vector<std::function<void(Reader&)>> work;
            {
                std::lock_guard guard(mutex);
                work.swap(pending);
            }
            for (auto& step : work)
                step(*this);
            handleMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    mutable std::mutex mutex;
    std::vector<Answer> received;
    std::vector<int> kinds;
    std::vector<AddMeasureResponse> measures;
    std::vector<std::function<void(Reader&)>> pending;
};

using ::waitUntil;

inline float firstValue(const Answer& answer) {
    return answer.array ? reinterpret_cast<const float*>(answer.array->getClamped({0, 0}))[0] : -1.0f;
}

} // namespace StoreTestSupport
