/*
 * Keeps the list of start-up checks and runs such lists into a result set. runAll hands
 * startupChecks to runChecks, which makes a check from each maker and stores its result under the
 * result's name. Failures are reported only after the last check has run.
 */
#include "Tests/Run.h"

#include "Tests/Compression/Buffer1.h"
#include "Tests/Graphics/FrameBuffer.h"
#include "Tests/Graphics/Shader.h"
#include "Tests/SimulationTest/Array.h"
#include "Tests/SimulationTest/ComputeOperation.h"
#include "Tests/SimulationTest/Operation.h"
#include "Tests/SimulationTest/ReadWrite.h"
#include "Tests/SimulationTest/UnsignedCompute.h"
#include "Tests/UtilTest/DijkstraMapTest.h"
#include "Tests/UtilTest/FactoryTest.h"
#include "Util/Assert.h"

#include <fmt/format.h>

namespace Tests {

namespace {

// Gives the check types one plain function signature, so that their makers fit in a single list
// and no check object exists before its turn.
template <typename Check>
std::unique_ptr<Test> make() {
    return std::make_unique<Check>();
}

} // namespace

const std::vector<CheckMaker>& startupChecks() {
    // Built on the first call; later calls return the same list.
    static const std::vector<CheckMaker> checks{
        &make<UtilTest::FactoryTest>,
        &make<SimulationTest::UnsignedCompute>,
        &make<SimulationTest::ComputeOperation>,
        &make<Compression::Buffer1>,
        &make<SimulationTest::Array>,
        &make<Graphics::Shader>,
        &make<Graphics::FrameBuffer>,
        &make<SimulationTest::ReadWrite>,
        &make<SimulationTest::Operation>,
        &make<UtilTest::DijkstraMapTest>,
    };
    return checks;
}

void runAll(ResultSet& results) { runChecks(results, startupChecks()); }

void runChecks(ResultSet& results, const std::vector<CheckMaker>& checks) {
    for (CheckMaker maker : checks) {
        std::unique_ptr<Test> check = maker();
        // The set keeps one result per name, so of two checks that use the same result name only
        // the later verdict survives to be reported.
        results.add(check->run());
    }
    // Goes through the whole set, so failures the caller had already stored in it are reported as
    // well.
    reportFailures(results);
}

void reportFailures(const ResultSet& results) {
    for (const Result* result : results.results())
        if (result->status != 1)
            Util::reportError(fmt::format("check failed name={} message={}", result->name, result->message));
}

} // namespace Tests
