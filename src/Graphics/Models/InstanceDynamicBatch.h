#pragma once

#include "Graphics/Models/InstanceBatch.h"
#include "Graphics/Models/InstanceHandle.h"

#include <list>
#include <string>
#include <vector>

namespace Graphics::Models {

// Any number of instances of one model: a growing list of fixed-capacity
// batches, the first with a free slot taking each new instance. Batches are
// never removed, so their number follows the peak instance count. Main thread only.
class InstanceDynamicBatch {
public:
    // The model comes from the model manager once; without a program, the model's instanced programs.
    InstanceDynamicBatch(const std::string& modelName, int32_t batchCapacity, Kit::gl::GlslProgRef program = nullptr);
    ~InstanceDynamicBatch();
    InstanceDynamicBatch(const InstanceDynamicBatch&) = delete;
    InstanceDynamicBatch& operator=(const InstanceDynamicBatch&) = delete;

    InstanceHandle add(std::unique_ptr<InstanceInfo> info);
    // The instances in use, of all batches, in one draw call.
    void draw(const Util::Time& time, const Lighting& lighting);

    void setDrawCoordinator(DrawCoordinator* coordinator);
    void setBillboard(bool value);
    void setTexture(const Kit::gl::Texture2dRef& texture);

    int64_t instanceCount() const;
    int64_t capacity() const;
    size_t batchCount() const { return batches.size(); }
    const std::string& getModelName() const { return modelName; }

private:
    std::list<InstanceBatch> batches;
    // The records drawn in one call, and the buffer and batch they are drawn
    // from (made at the first such draw).
    std::vector<InstanceRecord> inUse;
    Kit::gl::VboRef inUseBuffer;
    Kit::gl::BatchRef inUseBatch;
    DrawableModel model;
    int32_t batchCapacity;
    Kit::gl::GlslProgRef program;
    DrawCoordinator* drawCoordinator = nullptr;
    std::string modelName;
    bool billboard = false;
    // Handles hold a weak reference, so one outliving the batches does nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Graphics::Models
