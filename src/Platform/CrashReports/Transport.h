#pragma once

#include "Platform/CrashReports/Dsn.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace CrashReports {

// Sends event bodies to the DSN's host over HTTPS on a thread of its own, so a
// capture never waits for the network.
class Transport {
public:
    Transport(Dsn dsn, bool debug);
    ~Transport(); // sends what is queued within a short deadline, then stops
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    void send(std::string body);
    // Waits until the queue is empty or the time is up; true when empty.
    bool flush(std::chrono::milliseconds timeout);

private:
    void run();
    void post(const std::string& body);

    Dsn dsn;
    bool debug;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> queue;
    bool sending = false;
    bool stopping = false;
    std::thread worker;
};

} // namespace CrashReports
