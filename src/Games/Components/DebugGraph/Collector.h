#pragma once

#include "Graphics/GUI/Updatable.h"
#include "Util/Services/Service.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Simulation::Data {
class Array2DGeneric;
}
namespace Simulation::Worlds {
class World;
}

namespace Games::Components::DebugGraph {

// Samples the "debugOutput" layer once a simulation step and keeps, for each
// tracked cell, the history of its eight channels (two rows of four floats).
// A service without a thread: its answers are handled in update.
class Collector : public virtual Games::Updatable, public Util::Services::Service {
public:
    static constexpr int sampleCount = 65536;
    static constexpr int channelCount = 8;
    static constexpr const char* layerName = "debugOutput";

    struct TrackedPoint {
        explicit TrackedPoint(glm::ivec2 cell);

        glm::ivec2 cell;
        // Channel k is component k % 4 of row k / 4; -1 until sampled.
        std::array<std::vector<float>, channelCount> buffers;
    };

    explicit Collector(Simulation::Worlds::World& world);

    void update(const Simulation::Data::TimeElapsed& time) override;

    TrackedPoint& addPoint(glm::ivec2 cell);
    // An index past the end is reported and changes nothing.
    void removePoint(int index);
    // Sampling starts again at 0; the old values stay until overwritten.
    void clear();
    // Stores the array's values at every tracked cell (clamped into the
    // array) as the given sample of the row's four channels.
    void storeSamples(std::unique_ptr<Simulation::Data::Array2DGeneric> data, int sample, int row);

    const std::list<TrackedPoint>& getPoints() const { return points; }
    int getCollected() const { return collected; }
    int getNextSample() const { return nextSample; }
    bool isCollecting() const { return collecting; }
    void setCollecting(bool value) { collecting = value; }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;

private:
    std::int64_t fetchTarget() const;
    void requestSample();

    Simulation::Worlds::World& world;
    int collected = 0;
    std::list<TrackedPoint> points;
    int nextSample = 0;
    bool collecting = false;
    // The world stepped since the last request; only a paused world waits for it.
    bool stepped = false;
};

} // namespace Games::Components::DebugGraph
