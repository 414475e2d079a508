// The GPU timestamps need a GL context, so they are tested here rather than in
// the util suite: that suite also runs under ThreadSanitizer with tests that
// fork, and a GL driver's worker threads would break those.
#include "Support/GLTest.h"
#include "Util/Performance/GpuScope.h"
#include "Util/Performance/TimestampRing.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

namespace {

using namespace Util::Performance;

class TimestampRingGL : public GLTest {};

TEST_F(TimestampRingGL, ABatchReadsBackItsLabelledStampsInOrder) {
    auto& ring = TimestampRing::instance();
    auto batch = ring.beginBatch();
    batch.record("update start", Tag::updateSpan);
    glClear(GL_COLOR_BUFFER_BIT);
    { GpuScope scope(std::string("layer ") + "water"); }
    batch.end();
    const auto stamps = batch.read();
    ASSERT_EQ(stamps.size(), 4u);
    EXPECT_EQ(stamps[0].label, "batch start");
    EXPECT_EQ(stamps[1].tag, Tag::updateSpan);
    EXPECT_EQ(stamps[2].label, "layer water");
    EXPECT_EQ(stamps[2].tag, Tag::renderScope);
    EXPECT_EQ(stamps[3].label, "batch end");
    for (size_t i = 1; i < stamps.size(); ++i)
        EXPECT_GE(stamps[i].gpuTime, stamps[i - 1].gpuTime);
}

} // namespace
