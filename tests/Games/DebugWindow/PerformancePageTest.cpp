// The "performance" page: the stacked bars it builds from the recorded
// frames, the newest frame's figures, holding still, and the frame-rate switch.
#include "DebugPages.h"
#include "PageDriver.h"

#include "Games/DebugPages/Performance.h"
#include "Platform/Plot/Context.h"
#include "Support/GLTest.h"
#include "Util/Config.h"
#include "Util/Performance/Repository.h"

namespace {

using namespace DebugPages;
using Graphics::GUI::Interfaces::Debug::Performance;
using Frame = Util::Performance::Frame;

Frame frameOf(std::vector<Frame::Task> updateTasks) {
    Frame frame;
    frame.updateTasks = std::move(updateTasks);
    return frame;
}

TEST(PerformanceGraph, BarsHoldOneValuePerFrameForEveryNameSeen) {
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        std::vector<std::string> names;
        // One row per name, in the order of names, and in a row one value per frame, oldest first.
        // For lava and water over two frames, 0.0, 4.0 is lava and 1.0, 1.0 is water.
        std::vector<double> values;
    };
    const Case cases[] = {
        {"no frames", {}, {}, {}},
        {"a name twice in one frame is one summed bar",
         {frameOf({{1.0, "water"}, {2.0, "water"}, {0.5, "erosion"}})},
         {"erosion", "water"},
         {0.5, 3.0}},
        {"a name that first shows later is zero before",
         {frameOf({{1.0, "water"}}), frameOf({{1.0, "water"}, {4.0, "lava"}})},
         {"lava", "water"},
         {0.0, 4.0, 1.0, 1.0}},
        {"a name gone from the newest frame keeps its series, at zero after",
         {frameOf({{2.0, "ice"}, {1.0, "water"}}), frameOf({{1.0, "water"}})},
         {"ice", "water"},
         {2.0, 0.0, 1.0, 1.0}},
        // Names sort byte-wise: capitals first, a prefix before what extends it.
        {"byte order", {frameOf({{1.0, "waterflow"}, {2.0, "water"}, {3.0, "Water"}})},
         {"Water", "water", "waterflow"},
         {3.0, 2.0, 1.0}},
    };
    for (const Case& c : cases) {
        // A new graph for each case, since names once seen stay with a graph and would add rows to
        // the next case.
        Performance::TaskGraph graph;
        // The return type is spelled out to give a reference into the frame; left to deduction,
        // the lambda would return a copy.
        graph.selector = [](const Frame& frame) -> const std::vector<Frame::Task>& { return frame.updateTasks; };
        // The page learns names from the newest frame of each draw.
        for (const Frame& frame : c.frames)
            graph.updateNames(frame);
        const auto bars = graph.bars(c.frames);
        EXPECT_EQ(bars.names, c.names) << c.name;
        EXPECT_EQ(bars.values, c.values) << c.name;
    }
}

TEST(PerformanceGraph, TheOverallGraphSplitsEachFrameIntoUpdateAndRender) {
    Performance::TaskConstructor constructor;
    Frame a, b;
    a.updateGpu = 3.0;
    a.renderGpu = 7.0;
    b.updateGpu = 1.0;
    b.renderGpu = 2.0;
    Performance::TaskGraph graph;
    graph.selector = [&](const Frame& frame) -> const std::vector<Frame::Task>& { return constructor.build(frame); };
    // Learning from b alone is enough, as both frames split into the same two names; a still gets
    // its values 7.0 and 3.0 in the bars.
    graph.updateNames(b);
    const auto bars = graph.bars({a, b});
    EXPECT_EQ(bars.names, (std::vector<std::string>{"render", "update"}));
    EXPECT_EQ(bars.values, (std::vector<double>{7.0, 2.0, 3.0, 1.0}));
}

// Each test gets a debug window of its own, but the frames come from a repository shared by the
// whole process, so it is emptied on both sides of a test. The page comes from the window and the
// driver draws the page, so the driver has to go before the window.
class PerformancePage : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        Util::Performance::Repository::instance().clear();
        window = std::make_unique<Graphics::GUI::Interfaces::Debug::Interface>(parts.registry, parts.components);
        page = window->getPage<Performance>("performance");
        ASSERT_NE(page, nullptr);
        // Building the driver draws one frame with the repository still empty; the nodes count as
        // open from the frame after it.
        driver = std::make_unique<PageDriver>(*page, screen);
        driver->openEveryNode();
    }
    void TearDown() override {
        driver.reset();
        window.reset();
        Util::Performance::Repository::instance().clear();
    }

    // Gives a copy, because the driver's own text is overwritten by its next frame.
    std::string drawn() { return driver->frame(); }

    static void record(double updateGpu, double renderGpu, std::vector<Frame::Task> updateTasks,
                       std::vector<Frame::Task> renderTasks) {
        // The total GPU time is the sum of the two parts; the CPU figures are fixed at 4.0 in all,
        // 1.5 for update and 2.5 for render.
        Util::Performance::Repository::instance().addFrame(0, updateGpu + renderGpu, updateGpu, renderGpu, 0, 4.0,
                                                           1.5, 2.5, false, updateTasks, renderTasks);
    }

    // The bar labels of the page's plots, one list per graph that has bars.
    static std::vector<std::vector<std::string>> plottedNames() {
        std::vector<std::vector<std::string>> graphs;
        for (const auto& [id, plot] : Plot::GetCurrentContext()->plots)
            for (const Plot::Item& item : plot.items)
                if (plot.title == "Performance" && item.kind == Plot::Item::Kind::Bars)
                    graphs.push_back(item.itemLabels);
        // The order of the plots in the context is not part of the check, so the lists are sorted
        // by their labels; the labels inside a list keep their order.
        std::sort(graphs.begin(), graphs.end());
        return graphs;
    }

    WindowParts parts;
    std::unique_ptr<Graphics::GUI::Interfaces::Debug::Interface> window;
    Performance* page = nullptr;
    std::unique_ptr<PageDriver> driver;
};

TEST_F(PerformancePage, WithNoFramesTheTimingsStayEmpty) {
    const std::string text = drawn();
    EXPECT_TRUE(shows(text, "Timings"));
    EXPECT_FALSE(shows(text, "Frame total GPU time"));
    EXPECT_TRUE(plottedNames().empty());
}

TEST_F(PerformancePage, ShowsTheNewestFrameAndGraphsTheLastSixty) {
    // The last pass has n = 69: it renders for 5 + 69 = 74 ms, 77 with the update's 3, and 69 % 3
    // gives the count of 0. The page keeps the frames from n = 10 on.
    for (int n = 0; n < 70; ++n) {
        Util::Performance::Repository::instance().addMisc("Count Updates", double(n % 3));
        record(3.0, 5.0 + n, {{3.0, "water"}}, {{5.0, "land"}, {1.0, "sky"}});
    }
    const std::string text = drawn();
    ASSERT_EQ(page->getFrames().size(), 60u);
    EXPECT_EQ(page->getFrames().back().renderGpu, 74.0);
    for (const char* line : {"Frame total GPU time: 77.00ms", "Frame update GPU time: 3.00ms",
                             "Frame render GPU time: 74.00ms", "Frame total CPU time: 4.00ms",
                             "Frame update CPU time: 1.50ms", "Frame render CPU time: 2.50ms", "Count Updates : 0.00"})
        EXPECT_TRUE(shows(text, line)) << line << "\n" << text;
    // In sorted order these are the render tasks, the overall split and the update tasks.
    EXPECT_EQ(plottedNames(), (std::vector<std::vector<std::string>>{{"land", "sky"}, {"render", "update"}, {"water"}}));
}

TEST_F(PerformancePage, ClearingUpdateHoldsTheGraphsAndTimingsStill) {
    record(1.0, 2.0, {}, {});
    drawn();
    page->updating = false;
    // Past the repository's whole history: the page keeps its own copies.
    for (size_t n = 0; n <= Util::Performance::Repository::frameLimit; ++n)
        record(9.0, 9.0, {}, {});
    const std::string held = drawn();
    ASSERT_EQ(page->getFrames().size(), 1u);
    EXPECT_TRUE(shows(held, "Frame render GPU time: 2.00ms"));

    // The next draw takes frames from the repository again, which by now holds just the 9.0 ones,
    // as the loop wrote one more than its limit.
    page->updating = true;
    EXPECT_TRUE(shows(drawn(), "Frame render GPU time: 9.00ms"));
    EXPECT_EQ(page->getFrames().size(), 60u);
}

TEST_F(PerformancePage, TheSwitchesShowAndWriteTheirValues) {
    auto& config = Util::Config::instance();
    const bool before = config.getBool("framerateVisible", false);
    config.setBool("framerateVisible", false);
    struct Step {
        const char* clicked;
        bool framerateVisible, updating;
    };
    // Each step gives the state after its click, going on from where the last one ended. A click
    // must move its own switch and leave the other alone, and the four clicks bring both back to
    // the start.
    for (const Step& step : {Step{nullptr, false, true}, Step{"Framerate Visible", true, true},
                             Step{"Update", true, false}, Step{"Framerate Visible", false, false},
                             Step{"Update", false, true}}) {
        if (step.clicked)
            driver->click({"Config", step.clicked});
        const std::string text = drawn();
        const std::string clicked = step.clicked ? step.clicked : "nothing";
        EXPECT_EQ(config.getBool("framerateVisible", false), step.framerateVisible) << clicked;
        EXPECT_EQ(page->updating, step.updating) << clicked;
        EXPECT_TRUE(shows(text, std::string(step.framerateVisible ? "[x]" : "[ ]") + " Framerate Visible")) << text;
        EXPECT_TRUE(shows(text, std::string(step.updating ? "[x]" : "[ ]") + " Update")) << text;
    }
    // The setting is shared by the whole process. A failed EXPECT does not end the test, so this
    // line is still reached after one.
    config.setBool("framerateVisible", before);
}

} // namespace
