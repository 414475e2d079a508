/*
 * Queues the opening commands once, then adds a random round whenever the queue has run empty and
 * a world is registered. A round picks one point, and its camera moves and edits all aim there.
 * Every draw comes from one shared generator, so adding or reordering a draw changes everything
 * drawn after it.
 */
#include "Games/Autoplay/Random.h"

#include "Games/Autoplay/EditCommand.h"
#include "Games/Autoplay/MenuCommands.h"
#include "Games/Autoplay/PlayCommands.h"
#include "Games/Autoplay/WaitCommand.h"
#include "Simulation/Worlds/EditCodes.h"
#include "Simulation/Worlds/World.h"
#include "Util/Random.h"
#include "Util/Scale.h"

namespace Games::Autoplay {

namespace {

std::uint32_t draw() { return Util::randomEngine()(); }

} // namespace

Random::Random() {
    queue.push_back(std::make_unique<StartSandboxCommand>());
    queue.push_back(std::make_unique<StartSampleCommand>("test_world"));
    queue.push_back(std::make_unique<ChangeSpeedCommand>(3));
    queue.push_back(std::make_unique<ChangeErosionCommand>(5));
}

glm::vec2 Random::randomPoint(const Simulation::Worlds::World& world) {
    const glm::vec2 extent(Util::Scale::multiply(world.size, world.resolution));
    // Drawn in separate statements, which fixes the order of the two draws.
    const float x = Util::randomUnitFloat() * extent.x;
    const float y = Util::randomUnitFloat() * extent.y;
    return {x, y};
}

void Random::step(Util::ObjectRegistry& registry) {
    // Without a world the queue stays empty, and the base step then does nothing.
    if (queue.empty())
        if (const auto* world = registry.find<Simulation::Worlds::World>())
            queueRound(*world);
    Player::step(registry);
}

void Random::queueRound(const Simulation::Worlds::World& world) {
    const glm::vec2 point = randomPoint(world);
    // From 4 up to 4096 away: a draw of 0.5 gives 2050.
    queue.push_back(std::make_unique<SetCameraPositionCommand>(point, Util::randomUnitFloat() * 4092.0f + 4.0f));
    // The low two bits give 0 to 3, so a round has 1 to 4 actions.
    const std::uint32_t actions = (draw() & 3u) + 1;
    for (std::uint32_t i = 0; i < actions; ++i) {
        if (draw() & 1u)
            queueEdit(point);
        else
            queue.push_back(
                std::make_unique<SetCameraPositionCommand>(point, Util::randomUnitFloat() * 4092.0f + 4.0f));
    }
    queue.push_back(std::make_unique<WaitCommand>(Util::Time::fromSeconds(Util::randomUnitFloat() * 4.0f + 1.0f)));
}

void Random::queueEdit(glm::vec2 point) {
    Simulation::Worlds::WorldEdit edit;
    // The low three bits give 0 to 7; the same mask below means editObjects needs at least eight
    // entries.
    edit.method = std::int32_t(draw() & 7u);
    edit.object = std::int32_t(Simulation::Worlds::editObjects[draw() & 7u]);
    edit.size = Util::randomUnitFloat() * 2016.0f + 32.0f;
    edit.magnitude = Util::randomUnitFloat() * 15.9f + 0.1f;
    // The flat point's y is the world's z; the height stays 0.
    edit.position = {point.x, 0.0f, point.y};
    const auto duration = Util::Time::fromSeconds(Util::randomUnitFloat() * 9.0f + 1.0f);
    queue.push_back(std::make_unique<EditCommand>(edit, duration));
}

} // namespace Games::Autoplay
