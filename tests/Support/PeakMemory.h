#pragma once

// Runs a piece of work in a child process and reports what it said and how
// far its resident memory rose above where it started. A child of its own
// keeps one case's peak from hiding another's, and a case that would
// allocate gigabytes or hang ends with the child, not the suite.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

namespace TestSupport {

// Sanitizers keep shadow memory beside every allocation, so under them a
// child's growth says nothing about the game's own.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr bool peakMemoryMeaningful = false;
#else
inline constexpr bool peakMemoryMeaningful = true;
#endif

struct ChildOutcome {
    // What the work returned, or "error: " and the message of what it threw;
    // "child failed" when it died or overran.
    std::string said;
    // Highest resident size of the child, less its size when the work began.
    uint64_t peakGrowthBytes = 0;
};

namespace detail {

inline uint64_t residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return uint64_t(resident) * uint64_t(sysconf(_SC_PAGESIZE));
}

inline void writeAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written <= 0)
            return;
        bytes += written;
        size -= size_t(written);
    }
}

} // namespace detail

// Bytes the allocator has handed out and not had back (a driver without a GPU
// keeps its textures among them), without the free pages it keeps.
inline uint64_t allocatedBytes() {
    const struct mallinfo2 heap = mallinfo2();
    return uint64_t(heap.uordblks) + uint64_t(heap.hblkhd);
}

// A case that overruns secondsAllowed is killed and reported as failed.
inline ChildOutcome runInChild(const std::function<std::string()>& work, unsigned secondsAllowed = 120) {
    int channel[2];
    if (pipe(channel) != 0)
        return {"child failed", 0};
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return {"child failed", 0};
    }
    if (child == 0) {
        close(channel[0]);
        alarm(secondsAllowed);
        // The kernel starts a child's high-water mark at its size after the
        // fork, so the peak below is this case's own.
        const uint64_t start = detail::residentBytes();
        std::string said;
        try {
            said = work();
        } catch (const std::exception& failure) {
            said = std::string("error: ") + failure.what();
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const uint64_t peak = uint64_t(usage.ru_maxrss) * 1024;
        const uint64_t growth = peak > start ? peak - start : 0;
        detail::writeAll(channel[1], &growth, sizeof growth);
        detail::writeAll(channel[1], said.data(), said.size());
        close(channel[1]);
        _exit(0);
    }
    close(channel[1]);
    ChildOutcome outcome;
    std::string received;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(channel[0], chunk, sizeof chunk);
        if (got > 0)
            received.append(chunk, size_t(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || received.size() < sizeof(uint64_t))
        return {"child failed", 0};
    std::memcpy(&outcome.peakGrowthBytes, received.data(), sizeof(uint64_t));
    outcome.said = received.substr(sizeof(uint64_t));
    return outcome;
}

} // namespace TestSupport
