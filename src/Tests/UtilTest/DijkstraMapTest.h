#pragma once

#include "Tests/Test.h"

namespace Tests::UtilTest {

// Builds a distance map and asks it for a path; it passes when nothing throws.
class DijkstraMapTest : public Test {
public:
    std::unique_ptr<Result> run() override;
};

} // namespace Tests::UtilTest
