#pragma once

#include "Display/RaySegment.h"
#include "Graphics/GUI/Interfaces/Log.h"
#include "Graphics/Tools/RectangleList.h"
#include "Graphics/Tools/TextLabel.h"
#include "Util/Performance/Log.h"
#include "Util/Performance/Timer.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Controls {
class PerformanceCamera;
}

namespace Display {

// The timed scopes and log lines every thread recorded, as a time line in the
// ground plane: a band of bars per thread, nested by depth and coloured by
// name, frame markers, labels when zoomed in, and a log of the span the
// player highlights. Built once from the stores as they are.
class Performance : public Util::Listener {
public:
    static constexpr double width = 1024;
    // Only the last ten seconds are shown, in microseconds.
    static constexpr double shownRange = 10'000'000;

    Performance(Controls::PerformanceCamera& camera,
                const std::map<int32_t, Util::Performance::TimingStore>& timingStores,
                const std::map<int32_t, Util::Performance::LogStore>& logStores);
    virtual ~Performance();

    virtual void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time);
    void highlight(double fromSeconds, double toSeconds);
    float timeAt(double x) const;

    // The palette index of a scope's colour.
    static size_t colourIndex(const std::string& name, int32_t depth);
    static uint64_t fnv1a64(const std::string& text);

    double getMinTime() const { return minTime; }
    double getMaxTime() const { return maxTime; }
    const std::vector<std::vector<Util::Performance::LogRecord>>& getLogColumns() const { return logColumns; }
    const std::vector<Graphics::Tools::TextLabel>& getFrameLabels() const { return frameLabels; }
    const std::vector<Graphics::Tools::TextLabel>& getNameLabels() const { return nameLabels; }
    const std::vector<RaySegment>& getFrameLines() const { return frameLines; }
    const Graphics::GUI::Interfaces::Log& getLogWindow() const { return *logWindow; }
    size_t barCount() const;

private:
    void findRange(const std::map<int32_t, Util::Performance::TimingStore>& timingStores);
    void buildLogColumns(const std::map<int32_t, Util::Performance::TimingStore>& timingStores,
                         const std::map<int32_t, Util::Performance::LogStore>& logStores);
    void buildBars(const std::map<int32_t, Util::Performance::TimingStore>& timingStores);
    double toX(double time) const;

    std::unique_ptr<Graphics::Tools::RectangleList> highlightRects;
    std::unique_ptr<Graphics::GUI::Interfaces::Log> logWindow;
    std::vector<std::unique_ptr<Graphics::Tools::RectangleList>> barLists;
    std::vector<size_t> barCounts;
    std::vector<std::vector<Util::Performance::LogRecord>> logColumns;
    // One marker a frame, where its "Runner::update" starts.
    std::vector<RaySegment> frameLines;
    std::vector<Graphics::Tools::TextLabel> frameLabels;
    std::vector<Graphics::Tools::TextLabel> nameLabels;
    double minTime = std::numeric_limits<double>::max();
    double maxTime = 0;
    double timeRange = 0;
    Controls::PerformanceCamera& camera;
};

} // namespace Display
