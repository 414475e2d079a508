/*
 * Checks the timeline built from per-thread timing stores: which records fall into its time
 * window, what its labels and log columns say, and what it paints. The window tests fill a Stores
 * with made-up scopes and then construct Display::Performance from both maps and a camera; the
 * stores are filled first because bars, labels and log columns are read straight after
 * construction. A highlight narrows the log window, either by a direct call or through the
 * camera's signal. Where a test draws, it does so inside a test ImGui frame that is rendered after
 * the timeline. The colour test needs no window.
 */
#include "Controls/PerformanceCamera.h"
#include "Display/Performance.h"
#include "Graphics/GUI/ImGui/TestContext.h"
#include "Graphics/Window.h"
#include "Support/KitWindow.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/Context.h"
#include "Util/Exception.h"
#include "Support/BackBuffer.h"

#include <epoxy/gl.h>

#include <filesystem>

#include <string>

namespace {

using Util::Performance::LogStore;
using Util::Performance::TimingStore;

// Timing stores by id, filled with finished scopes (times in microseconds).
struct Stores {
    std::map<int32_t, TimingStore> timing;
    std::map<int32_t, LogStore> logs;

    // Asking again for an id returns the store already there and ignores the new name. The
    // reference stays valid while more threads are added, because std::map does not move its
    // nodes: the band test still fills main after adding worker.
    TimingStore& thread(int32_t id, const std::string& name) {
        return timing.try_emplace(id, id, name).first->second;
    }
    // Puts chosen times into the slot that take() hands out, so the expected values do not depend
    // on a clock. The duration is derived here to keep it in step with start and end.
    static void scope(TimingStore& store, const char* label, int32_t depth, int64_t start, int64_t end) {
        auto* slot = store.take(label, depth);
        slot->start = start;
        slot->end = end;
        slot->duration = end - start;
    }
};

class TimelineTest : public KitWindowTest {
protected:
    void SetUp() override {
        KitWindowTest::SetUp();
        // The base set-up can return without a window, and control still comes back here; both
        // members then stay null.
        if (!appWindow)
            return;
        window = std::make_shared<Graphics::Window>(appWindow);
        // The camera's area is 1024 by 1024, the units in which the tests below give horizontal
        // selections and band heights.
        camera = std::make_unique<Controls::PerformanceCamera>(window, Kit::Rectf(0, 0, 1024, 1024));
    }
    std::shared_ptr<Graphics::Window> window;
    std::unique_ptr<Controls::PerformanceCamera> camera;
};

TEST_F(TimelineTest, TwentyFiveSecondsOfRecordsShowTheLastTenButLogThemAll) {
    Stores stores;
    TimingStore& main = stores.thread(1, "main");
    for (int64_t second = 0; second < 25; ++second)
        Stores::scope(main, "Runner::update", 0, second * 1'000'000, second * 1'000'000 + 16'667);
    stores.logs.try_emplace(1, 1, "main");
    Display::Performance timeline(*camera, stores.timing, stores.logs);

    // The window reaches 10 s back from the latest end: 24'016'667 - 10'000'000 = 14'016'667. The
    // scope begun at 14 s ends exactly on that edge and gets no bar, which leaves the starts at 15
    // to 24 s, ten in all.
    EXPECT_EQ(timeline.getMaxTime(), 24'016'667.0);
    EXPECT_EQ(timeline.getMinTime(), 14'016'667.0);
    // Scopes from 15 s to 24 s have bars and frame markers; every scope is in the log.
    EXPECT_EQ(timeline.barCount(), 10u);
    EXPECT_EQ(timeline.getFrameLines().size(), 10u);
    ASSERT_EQ(timeline.getLogColumns().size(), 1u);
    // Nothing was written to the LogStore itself: each of the 25 scopes contributes a started and
    // a finished line. The second message shows 16'667 microseconds rounded to 0.017 s.
    EXPECT_EQ(timeline.getLogColumns()[0].size(), 50u);
    EXPECT_EQ(timeline.getLogColumns()[0].front().message, "0.000 started Runner::update ");
    EXPECT_EQ(timeline.getLogColumns()[0][1].message, "0.017 finished Runner::update ");
}

TEST_F(TimelineTest, FrameLabelsGiveTheTimeSinceTheLastFrameInMilliseconds) {
    Stores stores;
    TimingStore& main = stores.thread(1, "main");
    Stores::scope(main, "Runner::setup", 0, 1'000'000, 1'000'400);
    Stores::scope(main, "Runner::update", 0, 1'000'500, 1'010'000);
    Stores::scope(main, "Runner::update", 0, 1'017'167, 1'020'000);
    Stores::scope(main, "Display::draw", 1, 1'017'200, 1'019'000);
    Display::Performance timeline(*camera, stores.timing, stores.logs);
    // Only the two updates get a frame label, measured from start to start: 1'017'167 - 1'000'500
    // = 16'667 microseconds, or 16.7 ms. The first counts from the earliest record, the setup's
    // start, 500 microseconds before it. Name labels cover all four scopes, the nested one too.
    ASSERT_EQ(timeline.getFrameLabels().size(), 2u);
    EXPECT_EQ(timeline.getFrameLabels()[0].text, "0.5");
    EXPECT_EQ(timeline.getFrameLabels()[1].text, "16.7");
    EXPECT_EQ(timeline.getNameLabels().size(), 4u);
}

TEST_F(TimelineTest, AHighlightSelectsTheLogLinesInsideItAndAReversedOneNone) {
    Stores stores;
    TimingStore& main = stores.thread(1, "main");
    Stores::scope(main, "Runner::update", 0, 1'000'000, 2'000'000);
    Stores::scope(main, "Runner::draw", 0, 3'000'000, 4'000'000);
    stores.logs.try_emplace(1, 1, "main");
    Display::Performance timeline(*camera, stores.timing, stores.logs);
    struct Case {
        double from, to;
        size_t lines;
    };
    // The log lines lie at 1, 2, 3 and 4 s and both bounds are inclusive, so 1.0 to 4.0 takes all
    // four while 0.5 to 2.5 takes those at 1 and 2.
    for (const Case& c : {Case{0.5, 2.5, 2}, Case{1.0, 4.0, 4}, Case{2.5, 0.5, 0}, Case{0, 0, 0}}) {
        timeline.highlight(c.from, c.to);
        ASSERT_EQ(timeline.getLogWindow().getColumns().size(), 1u);
        EXPECT_EQ(timeline.getLogWindow().getColumns()[0].size(), c.lines) << c.from << " " << c.to;
    }
    // The camera's selection arrives in timeline units.
    camera->highlighted.emit({0.0f, 1024.0f});
    // The last case left no lines selected, so these four can only come from the signal, whose
    // range spans the full width.
    EXPECT_EQ(timeline.getLogWindow().getColumns()[0].size(), 4u);
}

TEST_F(TimelineTest, ALogWithoutItsTimingStoreIsRefused) {
    Stores stores;
    stores.thread(1, "main");
    stores.logs.try_emplace(2, 2, "worker");
    EXPECT_THROW(Display::Performance(*camera, stores.timing, stores.logs), Exception);
}

TEST_F(TimelineTest, NoTimeBetweenTheRecordsDrawsAnEmptyTimeline) {
    // With no records, or a single one of zero length, the time span is zero and offers nothing to
    // scale by. Construction and drawing both have to cope with that.
    for (int records : {0, 1}) {
        Stores stores;
        TimingStore& main = stores.thread(1, "main");
        if (records)
            Stores::scope(main, "Runner::update", 0, 5'000, 5'000);
        Display::Performance timeline(*camera, stores.timing, stores.logs);
        EXPECT_EQ(timeline.barCount(), 0u);
        // The log window draws into a developer-window frame.
        auto frame = makeTestContext({400, 300});
        timeline.draw({400, 300}, Simulation::Data::TimeElapsed::fixedFrame());
        frame->render();
    }
}

TEST_F(TimelineTest, LabelTexturesAreSharedByText) {
    const Graphics::Tools::TextLabel first("shared label text", {0, 0}, 0);
    // The count is taken after the first label exists, so any rise would come from the second,
    // which differs in position and last argument but not in text.
    const size_t rendered = Graphics::Tools::TextLabel::renderedTextCount();
    const Graphics::Tools::TextLabel second("shared label text", {10, 15}, 1);
    EXPECT_EQ(Graphics::Tools::TextLabel::renderedTextCount(), rendered);
    EXPECT_EQ(first.texture, second.texture);
    // One line of text: the widening stops however tall the line measures.
    EXPECT_EQ(first.texture->getHeight(), 25);
}

TEST_F(TimelineTest, DrawsTheBandsOfEveryThreadThroughItsCamera) {
    Stores stores;
    TimingStore& main = stores.thread(1, "main");
    TimingStore& worker = stores.thread(2, "HeightCache::processData");
    for (int64_t frame = 0; frame < 6; ++frame) {
        const int64_t t = 1'000'000 + frame * 16'667;
        Stores::scope(main, "Runner::update", 0, t, t + 12'000);
        Stores::scope(main, "Display::draw", 1, t + 2'000, t + 9'000);
        Stores::scope(main, "Display::layers", 2, t + 3'000, t + 6'000);
        Stores::scope(worker, "HeightCache::processData", 0, t + 4'000, t + 14'000);
    }
    Display::Performance timeline(*camera, stores.timing, stores.logs);
    timeline.highlight(timeline.timeAt(100), timeline.timeAt(300));

    const glm::ivec2 size = appWindow->getSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Kit::gl::setMatrices(camera->getCinderCamera());
    auto frame = makeTestContext(size);
    timeline.draw(size, Simulation::Data::TimeElapsed::fixedFrame());
    frame->render();

    const Kit::Surface8u shot = readBackBuffer(size);
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/timeline.png", shot);

    // The first band lies in the upper half, the second below it.
    auto coloured = [&](int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < size.x; ++x) {
                const uint8_t* p = shot.getData(x, y);
                count += p[0] + p[1] + p[2] > 60;
            }
        return count;
    };
    // Timeline heights count upwards and picture rows downwards, hence the 1 - y / 1024. In a
    // window 1024 high the two bands are rows 448 to 548 and 576 to 676.
    EXPECT_GT(coloured(int(size.y * (1 - 576.0 / 1024)), int(size.y * (1 - 476.0 / 1024))), 1000);
    EXPECT_GT(coloured(int(size.y * (1 - 448.0 / 1024)), int(size.y * (1 - 348.0 / 1024))), 1000);
}

TEST(TimelineColours, EqualNameAndDepthGiveEqualColoursFromTheNamesHash) {
    // Hashes as the npm package fnv-plus gives them (fnv_1a, 64 bits).
    struct Case {
        const char* name;
        uint64_t hash;
        int32_t depth;
        size_t colour;
    };
    const Case cases[] = {
        {"", 0xcbf29ce484222325ull, 0, 3},
        {"Runner::update", 0xbe6bcd4c48a6808aull, 0, 4},
        {"Display::draw", 0x9b6017d25d2eadd3ull, 1, 4},
        // The low half is negative as a signed number: the sum is taken modulo 5 as unsigned.
        {"HeightCache::processData", 0x77b6985bb509a5a1ull, 0, 1},
        {"HeightCache::processData", 0x77b6985bb509a5a1ull, 3, 4},
    };
    // The index is the hash's low 32 bits plus the depth, modulo 5. For Display::draw, 0x5d2eadd3
    // is 1563340243, which leaves 3, and depth 1 makes it 4. Read as signed, 0xb509a5a1 would
    // leave 0 instead of 1.
    for (const Case& c : cases) {
        EXPECT_EQ(Display::Performance::fnv1a64(c.name), c.hash) << c.name;
        EXPECT_EQ(Display::Performance::colourIndex(c.name, c.depth), c.colour) << c.name << " " << c.depth;
    }
}

} // namespace
