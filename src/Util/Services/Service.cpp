#include "Util/Services/Service.h"

#include "Util/Assert.h"
#include "Util/OS.h"
#include "Util/Performance/ProgramClock.h"
#include "Util/Performance/ThreadRegistration.h"
#include "Util/Services/Manager.h"

#include <chrono>
#include <numeric>
#include <shared_mutex>

namespace Util::Services {

namespace {

// Services are built on the main thread, but an atomic costs nothing and keeps
// ids unique should one ever be built elsewhere.
std::atomic<std::int64_t> nextId{0};

constexpr float threadBudgetMilliseconds = 16.0f;
constexpr float loadUnitMilliseconds = 18.0f;
constexpr std::size_t loadHistoryLength = 60;
constexpr auto threadPause = std::chrono::milliseconds(2);

} // namespace

Service::Service(std::string name)
    : name(std::move(name)), id(nextId++), logStore(Util::Performance::currentLogStoreId()) {
    Manager::instance().add(*this);
}

Service::~Service() {
    // Destroyed from inside its own loop, the loop would go on in freed
    // memory once the handler returned; that is a fault of the owner, and it
    // ends the process on the crash path rather than corrupting it quietly.
    DH_REQUIRE(!thread.joinable() || thread.get_id() != std::this_thread::get_id(),
               "a service was destroyed from its own thread");
    stopThread();
    // Once removed, nothing can be posted to us any more; messages still
    // queued are destroyed unhandled with the queue.
    Manager::instance().remove(*this);
}

void Service::post(std::unique_ptr<MessageWrapper> message) {
    queue.push(std::move(message));
    wakeUp();
}

void Service::wakeUp() {
    {
        std::lock_guard guard(wakeMutex);
        woken = true;
    }
    wake.notify_one();
}

void Service::pause() {
    std::unique_lock lock(wakeMutex);
    wake.wait_for(lock, threadPause, [this] { return woken || stopping.load(); });
    woken = false;
}

void Service::handleMessages() {
    while (auto message = queue.pop())
        handleMessage(std::move(*message));
}

void Service::addJob(std::unique_ptr<Job> job, bool atFront) {
    for (auto& prerequisite : job->prepareOnce()) {
        if (prerequisite->isMet())
            continue;
        for (auto& request : prerequisite->requests(*this))
            Manager::instance().send(std::move(request));
    }
    if (atFront)
        jobs.push_front(std::move(job));
    else
        jobs.push_back(std::move(job));
}

bool Service::runOneReadyJob() {
    for (auto it = jobs.begin(); it != jobs.end(); ++it) {
        Job& job = **it;
        if (!job.prerequisitesMet() || !job.run())
            continue;
        {
            std::lock_guard guard(statisticsMutex);
            ++finishedJobCounts[job.getName()];
        }
        std::unique_ptr<Job> finished = std::move(*it);
        jobs.erase(it);
        jobFinished(std::move(finished));
        return true;
    }
    return false;
}

void Service::runJobs(float budgetMilliseconds) {
    const std::int64_t start = clockMicroseconds();
    while (!jobs.empty()) {
        if (!runOneReadyJob())
            break;
        if ((clockMicroseconds() - start) / 1000.0 > budgetMilliseconds)
            break;
    }
    afterJobs();
}

void Service::process(float budgetMilliseconds) {
    handleMessages();
    runJobs(budgetMilliseconds);
}

void Service::threadMain() {
    const Util::Performance::ThreadRegistration registration(name);
    logStore.store(registration.logId);
    while (!stopping.load()) {
        const std::int64_t start = clockMicroseconds();
        handleMessages();
        runJobs(threadBudgetMilliseconds);
        recordLoad(static_cast<float>((clockMicroseconds() - start) / 1000.0 / loadUnitMilliseconds));
        pause();
    }
}

std::int64_t Service::clockMicroseconds() const {
    return Util::Performance::elapsedMicroseconds();
}

void Service::recordLoad(float load) {
    std::lock_guard guard(statisticsMutex);
    loadHistory.push_front(load);
    if (loadHistory.size() > loadHistoryLength)
        loadHistory.pop_back();
}

std::vector<Util::Performance::LogRecord> Service::getTimings() const {
    auto& map = Util::Performance::logMap();
    // The store may go with its thread; hold the map while copying.
    std::shared_lock guard(map.lock);
    auto found = map.stores.find(logStore.load());
    if (found == map.stores.end())
        return {};
    std::vector<Util::Performance::LogRecord> timings;
    const std::string source = name + "_service";
    for (auto& record : found->second.snapshot())
        if (record.source == source)
            timings.push_back(std::move(record));
    return timings;
}

float Service::getAverageLoad() const {
    std::lock_guard guard(statisticsMutex);
    if (loadHistory.empty())
        return 0.0f;
    return std::accumulate(loadHistory.begin(), loadHistory.end(), 0.0f) / static_cast<float>(loadHistory.size());
}

std::vector<std::pair<std::string, int>> Service::getFinishedJobCounts() const {
    std::lock_guard guard(statisticsMutex);
    return {finishedJobCounts.begin(), finishedJobCounts.end()};
}

void Service::startThread() {
    if (thread.joinable())
        return;
    stopping.store(false);
    thread = std::thread([this] { Util::OS::runProtected([this] { threadMain(); }); });
}

void Service::stopThread() {
    stopping.exchange(true);
    if (!thread.joinable())
        return;
    wakeUp();
    // Asked from inside the loop: the loop ends at its next check and the
    // thread stays joinable, so that the owner's destruction still waits for
    // the pass under way instead of freeing what it reads.
    if (thread.get_id() == std::this_thread::get_id())
        return;
    thread.join();
}

} // namespace Util::Services
