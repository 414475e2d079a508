#include "Graphics/Models/InstanceDynamicBatch.h"

#include "Graphics/Models/Manager.h"

namespace Graphics::Models {

InstanceDynamicBatch::InstanceDynamicBatch(const std::string& modelName, int32_t batchCapacity,
                                           Kit::gl::GlslProgRef program)
    : model(Manager::instance().getModel(modelName)),
      batchCapacity(batchCapacity),
      program(std::move(program)),
      modelName(modelName) {
    if (!this->program)
        this->program = InstanceBatch::defaultProgram(model.animations);
}

InstanceDynamicBatch::~InstanceDynamicBatch() = default;

InstanceHandle InstanceDynamicBatch::add(std::unique_ptr<InstanceInfo> info) {
    InstanceBatch* target = nullptr;
    for (auto& batch : batches)
        if (!batch.isFull()) {
            target = &batch;
            break;
        }
    if (!target) {
        target = &batches.emplace_back(model, uint32_t(batchCapacity), program);
        target->setBillboard(billboard);
        target->setDrawCoordinator(drawCoordinator);
    }
    // The target has a free slot, so the add always yields an id.
    const uint32_t id = *target->add(std::move(info));
    return InstanceHandle(this, alive, target, int64_t(id));
}

void InstanceDynamicBatch::draw(const Util::Time& time, const Lighting& lighting) {
    for (auto& batch : batches)
        if (batch.usedCount() > 0)
            batch.draw(time, lighting);
}

void InstanceDynamicBatch::setDrawCoordinator(DrawCoordinator* coordinator) {
    drawCoordinator = coordinator;
    for (auto& batch : batches)
        batch.setDrawCoordinator(coordinator);
}

void InstanceDynamicBatch::setBillboard(bool value) {
    billboard = value;
    for (auto& batch : batches)
        batch.setBillboard(value);
}

void InstanceDynamicBatch::setTexture(const Kit::gl::Texture2dRef& texture) {
    model.texture = texture;
    for (auto& batch : batches)
        batch.setTexture(texture);
}

int64_t InstanceDynamicBatch::instanceCount() const {
    int64_t count = 0;
    for (const auto& batch : batches)
        count += int64_t(batch.usedCount());
    return count;
}

int64_t InstanceDynamicBatch::capacity() const { return int64_t(batches.size()) * batchCapacity; }

} // namespace Graphics::Models
