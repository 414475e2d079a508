#include "Simulation/Biomes/ImagePreload.h"

#include "Platform/Kit/ImageIo.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace Simulation::Biomes {

namespace {

struct Entry {
    bool done = false;
    std::optional<Kit::Surface8u> pixels;
    std::exception_ptr error;
};

// One worker for the process, waiting for files while it has none.
class Worker {
public:
    void start(const std::vector<std::filesystem::path>& files) {
        std::lock_guard lock(mutex);
        asked = asked || !files.empty();
        for (const auto& file : files)
            if (entries.emplace(file, Entry{}).second)
                queue.push_back(file);
        if (!thread.joinable()) {
            stopping = false;
            thread = std::thread([this] { run(); });
        }
        changed.notify_all();
    }

    Kit::Surface8u take(const std::filesystem::path& file) {
        std::unique_lock lock(mutex);
        auto found = entries.find(file);
        if (found == entries.end()) {
            lock.unlock();
            return Kit::loadImage8u(file);
        }
        // Not yet reached: read it here rather than wait behind the others.
        if (const auto queued = std::find(queue.begin(), queue.end(), file); queued != queue.end()) {
            queue.erase(queued);
            entries.erase(found);
            lock.unlock();
            return Kit::loadImage8u(file);
        }
        // Being decoded: wait for it (another taker may have had it meanwhile).
        changed.wait(lock, [&] {
            found = entries.find(file);
            return found == entries.end() || found->second.done;
        });
        if (found == entries.end()) {
            lock.unlock();
            return Kit::loadImage8u(file);
        }
        Entry entry = std::move(found->second);
        entries.erase(found);
        if (entry.error)
            std::rethrow_exception(entry.error);
        return std::move(*entry.pixels);
    }

    void discard(const std::vector<std::filesystem::path>& files) {
        std::lock_guard lock(mutex);
        for (const auto& file : files) {
            entries.erase(file);
            std::erase(queue, file);
        }
        changed.notify_all();
    }

    bool finished() {
        std::lock_guard lock(mutex);
        if (!asked || stopping)
            return false;
        return queue.empty() &&
               std::all_of(entries.begin(), entries.end(), [](const auto& item) { return item.second.done; });
    }

    bool idle() {
        std::lock_guard lock(mutex);
        return !decoding && queue.empty();
    }

    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            queue.clear();
            changed.notify_all();
        }
        if (thread.joinable())
            thread.join();
        std::lock_guard lock(mutex);
        std::erase_if(entries, [](const auto& item) { return !item.second.done; });
    }

private:
    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            const std::filesystem::path file = queue.front();
            queue.pop_front();
            decoding = true;
            lock.unlock();
            Entry decoded;
            try {
                decoded.pixels = decoder ? decoder(file) : Kit::loadImage8u(file);
            } catch (...) {
                decoded.error = std::current_exception();
            }
            decoded.done = true;
            lock.lock();
            if (auto found = entries.find(file); found != entries.end())
                found->second = std::move(decoded);
            else
                decoded.pixels.reset(); // discarded meanwhile: gone before the thread says it is idle
            decoding = false;
            changed.notify_all();
        }
    }

public:
    ImagePreload::Decoder decoder;

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::filesystem::path, Entry> entries;
    std::deque<std::filesystem::path> queue;
    std::thread thread;
    bool stopping = false;
    bool asked = false;
    bool decoding = false;
};

// Never destroyed: a player who quits while an atlas is still decoding must
// not wait for it (a loaded machine takes seconds for one, and the quit
// watchdog ends a slow exit as a failure). The process's end stops the
// thread wherever it is; it touches nothing but this worker and the file.
Worker& worker() {
    static Worker* const one = new Worker;
    return *one;
}

} // namespace

void ImagePreload::start(const std::vector<std::filesystem::path>& files) { worker().start(files); }

Kit::Surface8u ImagePreload::take(const std::filesystem::path& file) { return worker().take(file); }

void ImagePreload::stop() { worker().stop(); }

void ImagePreload::discard(const std::vector<std::filesystem::path>& files) { worker().discard(files); }

void ImagePreload::setDecoderForTests(Decoder decoder) { worker().decoder = std::move(decoder); }

bool ImagePreload::finished() { return worker().finished(); }

bool ImagePreload::idle() { return worker().idle(); }

} // namespace Simulation::Biomes
