#pragma once

#include "Games/DebugPages/SubInterface.h"
#include "Util/Performance/Frame.h"

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Graphics::GUI::Interfaces::Debug {

// The "performance" page: the GPU time of the last 60 frames as stacked bars
// (update against render, then the named tasks of each), the newest frame's
// totals and counters, and the switches that freeze the graphs and show the
// frame-rate figure.
class Performance : public SubInterface {
public:
    using Frame = Util::Performance::Frame;
    using Tasks = std::vector<Frame::Task>;
    static constexpr int framesShown = 60;
    // One frame at 60 frames a second, in milliseconds.
    static constexpr double frameBudget = 16.67;

    // The bars of one graph: one series per task name, one value per frame.
    struct TaskGraph {
        struct Bars {
            std::vector<std::string> names;
            // Every value of the first name, then of the second, and so on.
            std::vector<double> values;
        };

        std::function<const Tasks&(const Frame&)> selector;
        // Only grows: a task that stops occurring keeps its series, at zero.
        std::set<std::string> names;

        void updateNames(const Frame& newest);
        // A name met twice in one frame is summed; a frame without it counts zero.
        Bars bars(const std::vector<Frame>& frames) const;
    };

    // Splits each frame into its update and render parts, for the overall graph.
    struct TaskConstructor {
        // A deque, so that a list handed out stays put while more are built.
        std::deque<Tasks> lists;
        const Tasks& build(const Frame& frame);
    };

    explicit Performance(Debug::Interface& debugInterface);

    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    const std::vector<Frame>& getFrames() const { return frames; }

    // While set, every draw takes the newest frames; cleared, the page holds still.
    bool updating = true;

private:
    void drawConfig();
    void drawGraph(TaskGraph& graph);
    void drawTimings() const;

    // Copies, not references into the repository: it drops its oldest frames
    // while the page is held still.
    std::vector<Frame> frames;
    int colormap = -1;
    TaskGraph renderGraph, updateGraph;
};

} // namespace Graphics::GUI::Interfaces::Debug
