/*
 * Requests the debug layer from the world's fetch service and files the answers as a history for
 * each tracked cell. update sends the requests for the next sample and then handles the waiting
 * messages; handleMessage passes usable answers to storeSamples. The sample number travels with
 * each request, so the answers may arrive in any order. While the world is paused, a new sample
 * waits for a WorldStepped message.
 */
#include "Games/Components/DebugGraph/Collector.h"

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/FetchService.h"
#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"
#include "Util/Exception.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <glm/common.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <iterator>

namespace Games::Components::DebugGraph {

namespace Kind = Util::Services::MessageKind;

namespace {

// The place the developers first looked at; clamped to the border in smaller worlds.
constexpr glm::ivec2 defaultCell{204, 411};
// One row holds the four floats of a vec4, so eight channels take two rows.
constexpr int rowCount = Collector::channelCount / 4;

} // namespace

Collector::TrackedPoint::TrackedPoint(glm::ivec2 cell) : cell(cell) {
    for (auto& buffer : buffers)
        buffer.assign(sampleCount, -1.0f);
}

Collector::Collector(Simulation::Worlds::World& world) : Service("debug_graph_collector"), world(world) {
    points.emplace_back(defaultCell);
}

std::int64_t Collector::fetchTarget() const { return world.fetchService ? world.fetchService->getId() : -1; }

void Collector::update(const Simulation::Data::TimeElapsed&) {
    if (collecting && nextSample < sampleCount && (!world.isPaused() || stepped))
        requestSample();
    // Comes after the request, so a step message handled here leads to a sample in the next
    // update.
    process(999999.0f);
}

void Collector::requestSample() {
    stepped = false;
    auto& services = Util::Services::Manager::instance();
    const Simulation::Data::LayerKey key{layerName, 0, {0, 0}};
    // Shared by both rows, so all eight channels of a sample land at the same index.
    const int sample = nextSample++;
    for (int row = 0; row < rowCount; ++row)
        services.send(Simulation::Data::makeFetchRequest(*this, fetchTarget(), key, row, sample));
}

void Collector::handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) {
    if (message->kind == Kind::WorldStepped) {
        stepped = true;
        return;
    }
    if (message->kind != Kind::FetchResponse)
        return;
    auto* response = dynamic_cast<Simulation::Data::FetchResponse*>(message->message.get());
    if (response && !response->failed() && response->array)
        storeSamples(std::move(response->array), response->requesterValue, response->row);
}

void Collector::storeSamples(std::unique_ptr<Simulation::Data::Array2DGeneric> data, int sample, int row) {
    // Every answer for this row and value reaches us, whoever asked; one
    // that cannot be a sample of ours is dropped rather than written past
    // the buffers.
    if (!data || sample < 0 || sample >= sampleCount || row < 0 || row >= rowCount)
        return;
    // An empty array would also give the clamp below an upper bound of -1.
    if (data->elementSize != sizeof(glm::vec4) || !data->hasData || data->elementCount() == 0)
        return;
    const Simulation::Data::Array2D<glm::vec4> values(std::move(data));
    for (TrackedPoint& point : points) {
        // In a 256 by 256 array the cell (204, 411) is read at (204, 255).
        const glm::ivec2 cell = glm::clamp(point.cell, glm::ivec2(0), values.size - 1);
        const glm::vec4& value = values.data()[values.size.x * cell.y + cell.x];
        // Component 2 of row 1 goes to channel 6.
        for (int c = 0; c < 4; ++c)
            point.buffers[row * 4 + c][sample] = value[c];
    }
    // The highest index stored, not a count; an answer that arrives late does not lower it.
    collected = std::max(collected, sample);
}

// The list keeps the returned reference valid while other points are added or removed.
Collector::TrackedPoint& Collector::addPoint(glm::ivec2 cell) { return points.emplace_back(cell); }

void Collector::removePoint(int index) {
    DH_ASSERT(static_cast<unsigned>(index) < points.size(), "index out of range");
    // A negative index becomes a huge unsigned number and fails this test too.
    if (static_cast<unsigned>(index) < points.size())
        points.erase(std::next(points.begin(), index));
}

void Collector::clear() {
    collected = 0;
    nextSample = 0;
}

} // namespace Games::Components::DebugGraph
