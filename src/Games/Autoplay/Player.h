#pragma once

#include "Games/Autoplay/Command.h"

#include <deque>
#include <memory>
#include <string>

namespace Games::Autoplay {

// Drives the game without a player: a queue of commands, of which the first
// acts once a frame when it can and leaves the queue when it is done.
class Player {
public:
    virtual ~Player() = default;
    virtual void step(Util::ObjectRegistry& registry);

    const std::deque<std::unique_ptr<Command>>& getQueue() const { return queue; }

protected:
    std::deque<std::unique_ptr<Command>> queue;
};

// "random" or "random_view"; none for any other name.
std::unique_ptr<Player> createPlayer(const std::string& name);

} // namespace Games::Autoplay
