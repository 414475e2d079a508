#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>

namespace Graphics::Models {

class InstanceBatch;
class InstanceDynamicBatch;

// Owns one instance of a dynamic batch: its setters reach the instance's
// batch and slot, and destroying it removes the instance. Move-only.
// A handle that outlives its dynamic batch does nothing, so owners may drop
// the two in either order.
class InstanceHandle {
public:
    InstanceHandle() = default;
    ~InstanceHandle();
    InstanceHandle(const InstanceHandle&) = delete;
    InstanceHandle& operator=(const InstanceHandle&) = delete;
    InstanceHandle(InstanceHandle&& other) noexcept;
    InstanceHandle& operator=(InstanceHandle&& other) noexcept;

    void setPosition(glm::vec3 position, glm::ivec3 chunkOffset);
    void setRotation(glm::quat rotation);
    void setScale(float scale);
    void setAnimation(uint32_t animation, uint32_t slot);
    void setAnimationBlend(float weight);
    void setAnimationTime(float seconds, uint32_t slot);
    void setCustomAttributes(glm::vec4 values);
    void setDrawCoordinates(glm::ivec2 coordinates);
    void setHighlight(bool highlighted);

    // -1 when the handle holds no instance.
    int64_t getId() const { return id; }
    const InstanceBatch* getBatch() const { return batch; }

private:
    friend class InstanceDynamicBatch;
    InstanceHandle(InstanceDynamicBatch* owner, std::weak_ptr<bool> alive, InstanceBatch* batch, int64_t id);
    // The batch while both the handle holds an instance and its dynamic batch lives.
    InstanceBatch* target() const;
    void release();

    InstanceDynamicBatch* owner = nullptr;
    InstanceBatch* batch = nullptr;
    int64_t id = -1;
    // Expires with the dynamic batch.
    std::weak_ptr<bool> alive;
};

} // namespace Graphics::Models
