#pragma once

#include <cstdint>
#include <string>

namespace Util::Performance {

class LogStore;
class TimingStore;

// Gives the calling thread a timing store and a log store under its name for
// as long as the object lives. Create and destroy it on the thread it registers.
class ThreadRegistration {
public:
    explicit ThreadRegistration(const std::string& name);
    ~ThreadRegistration();
    ThreadRegistration(const ThreadRegistration&) = delete;
    ThreadRegistration& operator=(const ThreadRegistration&) = delete;

private:
    // What the thread pointed at before, so a nested registration hands back
    // the outer one's stores instead of leaving the thread pointing at freed ones.
    TimingStore* const previousTiming;
    LogStore* const previousLog;

public:
    const int32_t timingId;
    const int32_t logId;
};

} // namespace Util::Performance
