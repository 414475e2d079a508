#pragma once

#include "Util/Performance/Log.h"
#include "Util/Services/Job.h"
#include "Util/Services/MessageWrapper.h"
#include "Util/Services/Queue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Util::Services {

// A long-lived worker with a message queue and a list of jobs. It runs either
// on a thread of its own (startThread) or inside its owner's frame through
// process. Services never call each other across threads: they post messages
// through the Manager and each handles its own on its own thread.
class Service {
public:
    explicit Service(std::string name);
    // A subclass that started a thread calls stopThread in its own destructor,
    // so that the loop never calls into a half-destroyed object. A service is
    // never destroyed from its own thread.
    virtual ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Prepares the job and sends the requests of its unmet prerequisites, once.
    virtual void addJob(std::unique_ptr<Job> job, bool atFront = false);
    // One walk of the jobs, front to back: the first ready job whose run
    // finishes is handed to jobFinished. False when none finished.
    virtual bool runOneReadyJob();
    // Walks the jobs until none finishes or the budget is spent. At least one
    // walk is made whatever the budget, so a starved service still progresses.
    virtual void runJobs(float budgetMilliseconds);
    // The per-frame entry for services without a thread of their own.
    virtual void process(float budgetMilliseconds);

    // Callable from any thread; the Manager posts through it. Not virtual: the
    // Manager may post while a subclass is being destroyed.
    void post(std::unique_ptr<MessageWrapper> message);
    // Handles queued messages until the queue is empty, including those posted
    // while handling.
    void handleMessages();

    std::int64_t getId() const { return id; }
    const std::string& getName() const { return name; }
    // The log records of the service's thread that name this service.
    std::vector<Util::Performance::LogRecord> getTimings() const;
    // The mean of the latest loop loads (1.0 is 18 ms of work in a pass).
    float getAverageLoad() const;
    std::vector<std::pair<std::string, int>> getFinishedJobCounts() const;

protected:
    // Receives a finished job; the base destroys it.
    virtual void jobFinished(std::unique_ptr<Job> job) {}
    // Called at the end of every runJobs.
    virtual void afterJobs() {}
    // Receives one message; the base destroys it.
    virtual void handleMessage(std::unique_ptr<MessageWrapper> message) {}
    // The loop of a service thread: messages, jobs for up to 16 ms, then a
    // pause of 2 ms that a newly posted message ends early.
    virtual void threadMain();
    // The time base of job budgets and loads, in microseconds. Tests drive it
    // by hand.
    virtual std::int64_t clockMicroseconds() const;

    // Starts the service's own thread; the most derived class calls it last in
    // its constructor, as the loop calls its overrides at once. Anything
    // escaping a handler or job on it goes down the crash path rather than
    // silently killing the process.
    void startThread();
    // Ends the loop after the pass under way and waits for the thread. Called
    // from the loop itself it only asks: the owner's later call waits.
    void stopThread();
    bool isStopping() const { return stopping.load(); }

    std::list<std::unique_ptr<Job>> jobs;

private:
    void recordLoad(float load);
    void wakeUp();
    // Up to 2 ms; over at once when woken.
    void pause();

    Queue<std::unique_ptr<MessageWrapper>> queue;
    // Ends the loop's pause when a message arrives or the thread is stopped,
    // so an answer is not held back by the pause.
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool woken = false;
    std::string name;
    std::atomic<bool> stopping{false};
    std::int64_t id;
    std::thread thread;
    // The log store of the thread the service runs on: the constructing
    // thread's until its own thread starts.
    std::atomic<std::int32_t> logStore;

    // Written on the service's thread, read by the developer pages on the main
    // thread.
    mutable std::mutex statisticsMutex;
    std::map<std::string, int> finishedJobCounts;
    std::deque<float> loadHistory;
};

} // namespace Util::Services
