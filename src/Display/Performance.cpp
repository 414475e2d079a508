/*
 * Turns the timing and log stores into a fixed picture in the constructor, which draw then repeats
 * each time it is called. The finished scopes first give a time range, cut to its latest part; toX
 * and timeAt, which bars, markers and highlights rely on, map between that range and x positions.
 * Stored times are microseconds, while highlight takes seconds, so a span from the camera passes
 * through timeAt and is scaled back. Log columns hold the log's own lines merged with the starts
 * and ends of scopes, and highlight filters them into the log window.
 */
#include "Display/Performance.h"

#include "Controls/PerformanceCamera.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Assert.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace Display {

namespace {

using Util::Performance::LogRecord;
using Util::Performance::TimerRecord;

const glm::vec4 palette[] = {
    {0.15f, 0.27f, 0.33f, 1}, {0.16f, 0.62f, 0.56f, 1}, {0.91f, 0.77f, 0.42f, 1},
    {0.96f, 0.64f, 0.38f, 1}, {0.91f, 0.44f, 0.32f, 1},
};
constexpr size_t paletteSize = sizeof(palette) / sizeof(palette[0]);
constexpr double bandHeight = 128;

// A scope still running when the stores were read has no end yet.
bool finished(const TimerRecord& record) { return record.end >= record.start; }

// A null label becomes empty text, since a std::string must not be built from a null pointer.
std::string labelOf(const TimerRecord& record) { return record.label ? record.label : ""; }

// 1,234,567 with " started " and "load" gives "1.235 started load ", trailing space included.
std::string secondsText(int64_t microseconds, const char* what, const std::string& name) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << double(microseconds) / 1'000'000.0 << what << name << ' ';
    return text.str();
}

} // namespace

uint64_t Performance::fnv1a64(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    // The bytes are read as unsigned so that values above 127 do not sign-extend into the upper
    // bits of the hash. The multiplication wraps modulo 2^64, as the hash requires.
    for (unsigned char byte : text) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

size_t Performance::colourIndex(const std::string& name, int32_t depth) {
    // The low half of the hash is taken as signed and added to the depth in 64 bits, so the sum
    // cannot overflow. It turns unsigned before the remainder: a sum of -1 becomes 2^64 - 1 and
    // gives index 0, where a signed remainder would be negative.
    const auto low = int32_t(uint32_t(fnv1a64(name) & 0xffffffffull));
    const int64_t widened = int64_t(low) + int64_t(depth);
    return size_t(uint64_t(widened) % paletteSize);
}

Performance::Performance(Controls::PerformanceCamera& camera,
                         const std::map<int32_t, Util::Performance::TimingStore>& timingStores,
                         const std::map<int32_t, Util::Performance::LogStore>& logStores)
    : camera(camera) {
    // The order matters: the range must be known and cut before timeRange is taken, and buildBars
    // divides by timeRange through toX.
    findRange(timingStores);
    buildLogColumns(timingStores, logStores);
    // The latest part is kept: records from 2 s to 15 s move minTime to 5,000,000 and leave a
    // timeRange of 10,000,000.
    if (maxTime - minTime > shownRange)
        minTime = maxTime - shownRange;
    timeRange = maxTime - minTime;
    buildBars(timingStores);
    highlightRects = std::make_unique<Graphics::Tools::RectangleList>();
    logWindow = std::make_unique<Graphics::GUI::Interfaces::Log>();
    // Needs both objects created just above. Only entries stamped exactly 0 pass this first
    // filter.
    highlight(0, 0);
    // The camera reports x positions on the time line, not times.
    camera.highlighted.connect(*this, [this](const Controls::HighlightArgs& args) {
        highlight(timeAt(args.start), timeAt(args.end));
    });
}

// The connected lambda holds this, so it is cut off before the members it uses are destroyed.
Performance::~Performance() { disconnectAll(); }

void Performance::findRange(const std::map<int32_t, Util::Performance::TimingStore>& timingStores) {
    for (const auto& [id, store] : timingStores)
        for (const TimerRecord& record : store.snapshot()) {
            // A running scope has no usable end, and its start does not widen the range either.
            if (!finished(record))
                continue;
            minTime = std::min(minTime, double(record.start));
            maxTime = std::max(maxTime, double(record.end));
        }
}

void Performance::buildLogColumns(const std::map<int32_t, Util::Performance::TimingStore>& timingStores,
                                  const std::map<int32_t, Util::Performance::LogStore>& logStores) {
    for (const auto& [id, logStore] : logStores) {
        std::vector<LogRecord> column = logStore.snapshot();
        const std::string& logName = logStore.name;
        // The two stores of a thread are paired by name, not by their map keys.
        const auto timing = std::find_if(timingStores.begin(), timingStores.end(),
                                         [&](const auto& entry) { return entry.second.name == logName; });
        DH_REQUIRE(timing != timingStores.end(), "Could not find associated timing store");
        const std::string& thread = timing->second.name;
        for (const TimerRecord& record : timing->second.snapshot()) {
            const std::string name = labelOf(record);
            // A running scope still gets its "started" line, without a "finished" one.
            column.push_back({2, secondsText(record.start, " started ", name), thread, record.start});
            if (finished(record))
                column.push_back({2, secondsText(record.end, " finished ", name), thread, record.end});
        }
        // Stable, so at equal times the log's own lines stay ahead of the scope lines, and a scope
        // of no length still starts before it finishes.
        std::stable_sort(column.begin(), column.end(),
                         [](const LogRecord& a, const LogRecord& b) { return a.time < b.time; });
        logColumns.push_back(std::move(column));
    }
}

// The inverse of timeAt, apart from units. With minTime 5,000,000 and timeRange 10,000,000, time
// 7,500,000 lands at x = 256, and timeAt(256) returns 7.5. Needs a timeRange other than zero.
double Performance::toX(double time) const { return (time - minTime) / timeRange * width; }

void Performance::buildBars(const std::map<int32_t, Util::Performance::TimingStore>& timingStores) {
    // With no time between the first and the last record there is nothing to lay out.
    const bool empty = !(timeRange > 0);
    double row = 0;
    for (const auto& [id, store] : timingStores) {
        auto list = std::make_unique<Graphics::Tools::RectangleList>();
        size_t bars = 0;
        double frameStart = double(int64_t(minTime));
        for (const TimerRecord& record : store.snapshot()) {
            // A scope that began before the shown range is dropped whole, even if it ended inside
            // it.
            if (empty || !finished(record) || double(record.start) < minTime)
                continue;
            const std::string name = labelOf(record);
            const double d = record.depth;
            const double x0 = toX(double(record.start)), x1 = toX(double(record.end));
            // Each depth moves the near edge by 15 while the far edge stays put: depth 2 in the
            // second band spans 158 to 228.
            list->add(glm::vec4(float(x0), float(d * 15 + row), float(x1), float(row + 100)),
                      palette[colourIndex(name, record.depth)], record.depth);
            ++bars;
            nameLabels.emplace_back(name, glm::vec2(float(x0), float(d * 15 + row)), 0);
            if (name == "Runner::update") {
                RaySegment& marker = frameLines.emplace_back();
                initRaySegment(marker, glm::vec3(float(x0), 20, -30), glm::vec3(float(x0), 20, 600), 1.0f);
                std::ostringstream text;
                // Milliseconds since the previous marker of this store, or since the start of the
                // range for the first one. Without std::fixed the precision counts significant
                // digits, so 16,683 microseconds reads "16.7".
                text << std::setprecision(3) << (double(record.start) - frameStart) / 1000.0;
                frameLabels.emplace_back(text.str(), glm::vec2(float(x0), -50.0f), 0);
                frameStart = double(record.start);
            }
        }
        barLists.push_back(std::move(list));
        barCounts.push_back(bars);
        row += bandHeight;
    }
}

size_t Performance::barCount() const {
    size_t total = 0;
    for (size_t count : barCounts)
        total += count;
    return total;
}

float Performance::timeAt(double x) const { return float((x / width * timeRange + minTime) / 1'000'000.0); }

void Performance::highlight(double fromSeconds, double toSeconds) {
    const double a = fromSeconds * 1'000'000.0, b = toSeconds * 1'000'000.0;
    highlightRects->clear();
    // Without a positive range toX has nothing to divide by, so only the log columns are updated.
    if (timeRange > 0)
        highlightRects->add(glm::vec4(float(toX(a)), 0.0f, float(toX(b)), 512.0f), glm::vec4(1, 1, 1, 0.5f), -1);
    Graphics::GUI::Interfaces::Log::Columns columns;
    for (const auto& column : logColumns) {
        // A column without matches is still pushed, so each log keeps its place in the window.
        // Both ends of the span are inclusive.
        std::vector<std::string> lines;
        for (const LogRecord& entry : column)
            if (a <= double(entry.time) && double(entry.time) <= b)
                lines.push_back(entry.message);
        columns.push_back(std::move(lines));
    }
    logWindow->setColumns(columns);
}

void Performance::draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) {
    const glm::vec4 previous = Kit::gl::getDrawColor();
    Kit::gl::color(1, 1, 1, 1);
    const float left = camera.getStart(), right = camera.getEnd(), span = right - left;
    highlightRects->draw();
    for (auto& list : barLists)
        list->draw();
    for (const RaySegment& marker : frameLines)
        drawRaySegment(marker);
    // The label scale follows the visible width, 0.4 for a span of 40, so text shrinks in the
    // scene as the view closes in.
    const float scale = span / 100.0f;
    const auto drawVisible = [&](const std::vector<Graphics::Tools::TextLabel>& labels) {
        for (const auto& label : labels)
            if (label.position.x > left && label.position.x < right)
                label.draw(scale);
    };
    // Over a full ten-second range, 50 units are about 0.49 s and 5 units about 49 ms. Names need
    // the closer view because there is one for each bar.
    if (span < 50)
        drawVisible(frameLabels);
    if (span < 5)
        drawVisible(nameLabels);
    logWindow->drawTree(windowSize, time);
    Kit::gl::color(previous);
}

} // namespace Display
