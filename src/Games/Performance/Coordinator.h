#pragma once

#include "Games/Game.h"
#include "Games/Performance/TestConfig.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Games::Performance {

// Runs the performance tests one after the other: it switches to a test
// case with the next test, and when the case switches back it prints the
// report of the frames recorded meanwhile and starts the next test. After
// the last one it stays and draws nothing.
class Coordinator : public virtual Util::Listener, public Game {
public:
    explicit Coordinator(Controller& controller);

    void setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData> sharedData) override;
    void update() override;

    // The repository's stored frames, the two oldest left out, as CSV text;
    // the repository is then emptied.
    static void writeReport(std::ostream& out);

    const std::vector<TestConfig>& getTests() const { return tests; }

    // The next test to run, across the coordinators a run makes.
    static inline std::int32_t nextTest = 0;

private:
    std::vector<TestConfig> tests;
    bool switchRequested = false;
};

} // namespace Games::Performance
