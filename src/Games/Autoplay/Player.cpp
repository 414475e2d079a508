/*
 * Runs the front command of the autoplay queue at most once a step, and makes the player that a
 * name stands for.
 */
#include "Games/Autoplay/Player.h"

#include "Games/Autoplay/Random.h"
#include "Games/Autoplay/RandomView.h"

namespace Games::Autoplay {

void Player::step(Util::ObjectRegistry& registry) {
    if (queue.empty())
        return;
    Command& first = *queue.front();
    // A false from either call leaves the command in front, to be tried again at the next step.
    if (first.canRun(registry) && first.run(registry))
        queue.pop_front();
}

std::unique_ptr<Player> createPlayer(const std::string& name) {
    if (name == "random")
        return std::make_unique<Random>();
    if (name == "random_view")
        return std::make_unique<RandomView>();
    return nullptr;
}

} // namespace Games::Autoplay
