/*
 * Declares three steps that take their values at construction and pass them on unchanged once
 * their target is found. Each finishes with the first run that reaches its target, so none of them
 * needs state for progress.
 */
#pragma once

#include "Games/Autoplay/Command.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace Games::Autoplay {

// The play mode's camera flown to look at a point of the land.
class SetCameraPositionCommand : public Command {
public:
    SetCameraPositionCommand(glm::vec2 position, float distance) : position(position), distance(distance) {}

    bool canRun(Util::ObjectRegistry& registry) override;
    // Finishes once the position is handed over; it does not wait for the camera to arrive.
    bool run(Util::ObjectRegistry& registry) override;

    glm::vec2 getPosition() const { return position; }
    float getDistance() const { return distance; }

private:
    glm::vec2 position;
    float distance;
};

// The toolbar's simulation speed.
class ChangeSpeedCommand : public Command {
public:
    explicit ChangeSpeedCommand(std::int32_t speed) : speed(speed) {}

    bool canRun(Util::ObjectRegistry& registry) override;
    // May return false even after canRun was true, since canRun does not look for the toolbar
    // itself.
    bool run(Util::ObjectRegistry& registry) override;

    std::int32_t getSpeed() const { return speed; }

private:
    std::int32_t speed;
};

// The toolbar's erosion speed.
class ChangeErosionCommand : public Command {
public:
    explicit ChangeErosionCommand(std::int32_t index) : index(index) {}

    bool canRun(Util::ObjectRegistry& registry) override;
    bool run(Util::ObjectRegistry& registry) override;

    std::int32_t getIndex() const { return index; }

private:
    // Passed to the toolbar as it is, with no range check here.
    std::int32_t index;
};

} // namespace Games::Autoplay
