#pragma once

#include "Tests/ResultSet.h"
#include "Tests/Test.h"

#include <memory>
#include <vector>

namespace Tests {

using CheckMaker = std::unique_ptr<Test> (*)();

// The checks the play mode runs at every setup, in run order.
const std::vector<CheckMaker>& startupChecks();

// Runs the start-up checks on the GL thread (the context current) and reports
// every failed one; a failure stops nothing.
void runAll(ResultSet& results);

// Runs the given checks in order, each made, run and destroyed in turn, then
// reports the failed results in name order.
void runChecks(ResultSet& results, const std::vector<CheckMaker>& checks);
void reportFailures(const ResultSet& results);

} // namespace Tests
