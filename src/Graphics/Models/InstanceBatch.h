#pragma once

#include "Graphics/Models/DrawableModel.h"
#include "Graphics/Models/InstanceInfo.h"

#include "Platform/Kit/gl/Batch.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace Util {
struct Time;
}

namespace Graphics {
class DrawCoordinator;
class Lighting;
} // namespace Graphics

namespace Graphics::Models {

// One instance as the instanced shaders read it: ten attributes, divisor 1.
// The two integer fields travel bit for bit through float attributes.
struct InstanceRecord {
    glm::vec4 matrixColumns[4];
    // Current frame, next frame, fraction between them, blend weight.
    glm::vec4 animationFrames1;
    glm::vec4 animationFrames2;
    glm::vec4 customAttributes;
    float highlight;
    uint32_t drawCoordinates[2];
    int32_t worldOffset[3];
};
static_assert(sizeof(InstanceRecord) == 136, "the instanced shaders read 136-byte records");

// A batch over the model's vertex and index buffers whose instances come from
// `instanceBuffer`, one InstanceRecord each.
Kit::gl::BatchRef instancedBatch(const DrawableModel& model, const Kit::gl::GlslProgRef& program,
                                 const Kit::gl::VboRef& instanceBuffer);

// Up to `capacity` copies of one model in one instanced draw. Each slot is an
// instance id; free slots hold zero records, whose zero matrix draws nothing.
// Every draw recomputes the matrices relative to the camera's global offset
// and uploads all records. Main thread only.
class InstanceBatch {
public:
    // Without a program, the model's instanced programs (animated or static).
    InstanceBatch(const DrawableModel& model, uint32_t capacity, Kit::gl::GlslProgRef program = nullptr);
    // The instanced programs from the shader manager: skinned or static.
    static Kit::gl::GlslProgRef defaultProgram(const ModelAnimationSet& animations);
    ~InstanceBatch();
    InstanceBatch(const InstanceBatch&) = delete;
    InstanceBatch& operator=(const InstanceBatch&) = delete;

    // The new instance's id; none when the batch is full (the info is destroyed then).
    std::optional<uint32_t> add(std::unique_ptr<InstanceInfo> info);
    void remove(uint32_t id);

    // Setters report an id past the capacity and do nothing; on a free slot they write it all the same.
    void setPosition(uint32_t id, glm::vec3 position, glm::ivec3 chunkOffset);
    void setRotation(uint32_t id, glm::quat rotation);
    void setScale(uint32_t id, float scale);
    void setAnimation(uint32_t id, uint32_t animation, uint32_t slot);
    // 25 frames a second, looping over the animation's frames.
    void setAnimationTime(uint32_t id, float seconds, uint32_t slot);
    // Slot 0 gets the weight, slot 1 the rest.
    void setAnimationBlend(uint32_t id, float weight);
    uint32_t getAnimation(uint32_t id) const;
    void setAnimationTimeAll(float seconds);
    void setAnimationBlendAll(float weight);
    void setCustomAttributes(uint32_t id, glm::vec4 values);
    void setDrawCoordinates(uint32_t id, glm::ivec2 coordinates);
    void setHighlight(uint32_t id, bool highlighted);

    void setBillboard(bool value) { billboard = value; }
    void setTexture(const Kit::gl::Texture2dRef& value) { texture = value; }
    void setDrawCoordinator(DrawCoordinator* value) { drawCoordinator = value; }

    void updateMatrices(const Lighting& lighting);
    void draw(const Util::Time& time, const Lighting& lighting);
    // The model's program, textures and face culling set up as for a draw of
    // this batch, `issue` called to draw, and the textures released: every
    // batch of a set shares them, so a set draws its instances in one call.
    void drawWith(const Util::Time& time, const Lighting& lighting, const std::function<void()>& issue);
    // The records of the instances in use, lowest id first.
    void appendUsedRecords(std::vector<InstanceRecord>& records) const;

    uint32_t getCapacity() const { return capacity; }
    size_t usedCount() const { return used.size(); }
    bool isFull() const { return free.empty(); }
    const std::vector<InstanceRecord>& getRecords() const { return gpuRecords; }
    const Kit::gl::GlslProgRef& getProgram() const { return program; }
    const Kit::gl::BatchRef& getBatch() const { return batch; }

private:
    struct Slot {
        glm::vec3 position{0.0f};
        glm::ivec3 chunkOffset{0};
        glm::quat rotation{1, 0, 0, 0};
        float scale = 1.0f;
        std::unique_ptr<InstanceInfo> info;
        uint32_t currentAnimation[2] = {0, 0};
    };

    bool known(uint32_t id) const;
    void reset(uint32_t id);
    glm::vec4& frames(uint32_t id, uint32_t slot);
    void drawAnimated();
    void drawStatic();

    Kit::gl::BatchRef batch;
    Kit::gl::VboRef instanceBuffer;
    Kit::gl::Texture2dRef texture;
    Kit::gl::Texture2dRef emissiveTexture;
    std::optional<Textures::TextureReference> ambientOcclusion;
    Kit::gl::GlslProgRef program;
    std::vector<InstanceRecord> gpuRecords;
    std::vector<Slot> slots;
    // Ordered, so an add takes the lowest free id.
    std::set<uint32_t> used;
    std::set<uint32_t> free;
    uint32_t capacity;
    ModelAnimationSet animations;
    DrawCoordinator* drawCoordinator = nullptr;
    bool billboard = false;
};

} // namespace Graphics::Models
