/*
 * Turns the total time into seconds since the first update, applies the started keyframes that
 * still last, then starts the next one if it is due. Keyframes are taken in list order, so an
 * entry with a late start holds back those behind it.
 */
#include "Games/Components/Autoplay/Player.h"

#include "Controls/TerrainCamera.h"
#include "Simulation/Worlds/World.h"

namespace Games::Components::Autoplay {

Player::Player(Simulation::Worlds::World* world, Controls::TerrainCamera* camera) : world(world), camera(camera) {}

void Player::update(const Simulation::Data::TimeElapsed& time) {
    const double now = time.total.getMilliseconds();
    if (waitingForStart) {
        startTime = now;
        waitingForStart = false;
    }
    const double t = (now - startTime) / 1000.0;
    // Runs before the next keyframe joins the list, so none is applied twice in its first frame. A
    // start of 2 with a duration of 3 is repeated up to t = 5.
    for (const Keyframe& keyframe : active)
        if (keyframe.start + keyframe.duration >= t)
            apply(keyframe);
    if (next < std::int32_t(keyframes.size()) && t >= keyframes[next].start) {
        apply(keyframes[next]);
        active.push_back(keyframes[next]);
        ++next;
    }
}

void Player::apply(const Keyframe& keyframe) {
    // Comes before the world check, so the camera moves even without a world.
    if (keyframe.camera && camera)
        camera->applySettings(*keyframe.camera);
    if (!world)
        return;
    if (keyframe.edit)
        world->applyEdit(*keyframe.edit);
    if (keyframe.speedMode)
        world->setSpeedMode(*keyframe.speedMode);
    world->setPaused(keyframe.paused);
}

} // namespace Games::Components::Autoplay
