/*
 * Opens a sample world, then plays rounds of camera moves and waits that leave the land alone. A
 * round is queued whole once the queue has run empty and a world is registered, and the base step
 * works through it one command at a time.
 */
#include "Games/Autoplay/RandomView.h"

#include "Games/Autoplay/MenuCommands.h"
#include "Games/Autoplay/PlayCommands.h"
#include "Games/Autoplay/Random.h"
#include "Games/Autoplay/WaitCommand.h"
#include "Simulation/Worlds/World.h"
#include "Util/Random.h"

namespace Games::Autoplay {

RandomView::RandomView() {
    queue.push_back(std::make_unique<StartSandboxCommand>());
    queue.push_back(std::make_unique<StartSampleCommand>("Appalachia"));
    queue.push_back(std::make_unique<ChangeSpeedCommand>(3));
    queue.push_back(std::make_unique<ChangeErosionCommand>(2));
}

void RandomView::step(Util::ObjectRegistry& registry) {
    if (queue.empty())
        if (const auto* world = registry.find<Simulation::Worlds::World>())
            queueRound(*world);
    Player::step(registry);
}

void RandomView::queueRound(const Simulation::Worlds::World& world) {
    // The remainder is 0 to 13, so there are 1 to 14 looks: a draw of 30 leaves 2 and gives 3.
    const std::uint32_t looks = Util::randomEngine()() % 14u + 1;
    for (std::uint32_t i = 0; i < looks; ++i) {
        const glm::vec2 point = Random::randomPoint(world);
        queue.push_back(std::make_unique<SetCameraPositionCommand>(point, Util::randomUnitFloat() * 124.0f + 4.0f));
        queue.push_back(
            std::make_unique<WaitCommand>(Util::Time::fromMilliseconds(Util::randomUnitFloat() * 49.0f + 1.0f)));
    }
    // The distance is drawn before the point here, but after it in the loop; swapping them would
    // change which draw feeds which.
    const float distance = Util::randomUnitFloat() * 3968.0f + 128.0f;
    const glm::vec2 point = Random::randomPoint(world);
    queue.push_back(std::make_unique<SetCameraPositionCommand>(point, distance));
    queue.push_back(std::make_unique<WaitCommand>(Util::Time::fromSeconds(Util::randomUnitFloat() + 1.0f)));
}

} // namespace Games::Autoplay
