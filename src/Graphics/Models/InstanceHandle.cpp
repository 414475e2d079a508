/*
 * Passes each setter on to one slot of an InstanceBatch and frees that slot when the handle is
 * destroyed or assigned over. Every such call goes through target(), which yields the batch only
 * while the id is non-negative and the weak token is alive; otherwise the call does nothing.
 * Moving hands over the id, so one handle alone removes the slot.
 */
#include "Graphics/Models/InstanceHandle.h"

#include "Graphics/Models/InstanceBatch.h"

#include <utility>

namespace Graphics::Models {

InstanceHandle::InstanceHandle(InstanceDynamicBatch* owner, std::weak_ptr<bool> alive, InstanceBatch* batch,
                               int64_t id)
    : owner(owner), batch(batch), id(id), alive(std::move(alive)) {}

InstanceHandle::~InstanceHandle() { release(); }

InstanceHandle::InstanceHandle(InstanceHandle&& other) noexcept
    : owner(other.owner), batch(other.batch), id(other.id), alive(other.alive) {
    // The moved-from handle keeps its pointers; the negative id alone stops its destructor from
    // removing the slot.
    other.id = -1;
}

InstanceHandle& InstanceHandle::operator=(InstanceHandle&& other) noexcept {
    // Without this test a self-move would remove the handle's own instance.
    if (this != &other) {
        // Must run before the fields are overwritten, or the old slot would stay in use with no
        // handle to free it.
        release();
        owner = other.owner;
        batch = other.batch;
        id = other.id;
        alive = other.alive;
        other.id = -1;
    }
    return *this;
}

InstanceBatch* InstanceHandle::target() const { return id >= 0 && !alive.expired() ? batch : nullptr; }

void InstanceHandle::release() {
    if (auto* held = target())
        held->remove(uint32_t(id));
    // Cleared even when the batch is gone, so a second release cannot remove a slot since given to
    // another instance.
    id = -1;
}

void InstanceHandle::setPosition(glm::vec3 position, glm::ivec3 chunkOffset) {
    if (auto* held = target())
        held->setPosition(uint32_t(id), position, chunkOffset);
}

void InstanceHandle::setRotation(glm::quat rotation) {
    if (auto* held = target())
        held->setRotation(uint32_t(id), rotation);
}

void InstanceHandle::setScale(float scale) {
    if (auto* held = target())
        held->setScale(uint32_t(id), scale);
}

void InstanceHandle::setAnimation(uint32_t animation, uint32_t slot) {
    if (auto* held = target())
        held->setAnimation(uint32_t(id), animation, slot);
}

void InstanceHandle::setAnimationBlend(float weight) {
    if (auto* held = target())
        held->setAnimationBlend(uint32_t(id), weight);
}

void InstanceHandle::setAnimationTime(float seconds, uint32_t slot) {
    if (auto* held = target())
        held->setAnimationTime(uint32_t(id), seconds, slot);
}

void InstanceHandle::setCustomAttributes(glm::vec4 values) {
    if (auto* held = target())
        held->setCustomAttributes(uint32_t(id), values);
}

void InstanceHandle::setDrawCoordinates(glm::ivec2 coordinates) {
    if (auto* held = target())
        held->setDrawCoordinates(uint32_t(id), coordinates);
}

void InstanceHandle::setHighlight(bool highlighted) {
    if (auto* held = target())
        held->setHighlight(uint32_t(id), highlighted);
}

} // namespace Graphics::Models
