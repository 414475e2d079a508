#include "Graphics/Models/InstanceDynamicBatch.h"

#include "Graphics/Models/Manager.h"

#include "Platform/Kit/gl/Context.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <array>
#include <vector>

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

namespace {

// The frame's four side planes (left, right, bottom, top) from the matrices
// the instances are drawn with; the near and far planes depend on the depth
// convention, and a model they cut is on screen anyway.
std::array<glm::vec4, 4> sidePlanes() {
    const glm::mat4 m = glm::transpose(Kit::gl::getModelViewProjection());
    return {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1]};
}

// A posed or turned model stays within this many times its unposed reach.
constexpr float poseMargin = 2.0f;

bool outside(const std::array<glm::vec4, 4>& planes, const InstanceRecord& record, float modelRadius) {
    const glm::vec3 centre(record.matrixColumns[3]);
    const float radius = poseMargin * modelRadius * glm::length(glm::vec3(record.matrixColumns[0]));
    for (const glm::vec4& plane : planes)
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius * glm::length(glm::vec3(plane)))
            return true;
    return false;
}

} // namespace

// On a software renderer every draw call costs its set-up on the processor,
// and every slot of a batch its vertices: a set scattered over many part-full
// batches draws its instances in use within the frame, and only those, in
// one call.
void InstanceDynamicBatch::draw(const Util::Time& time, const Lighting& lighting) {
    inUse.clear();
    InstanceBatch* first = nullptr;
    for (auto& batch : batches) {
        if (batch.usedCount() == 0)
            continue;
        batch.updateMatrices(lighting);
        batch.appendUsedRecords(inUse);
        if (!first)
            first = &batch;
    }
    // Instances wholly outside the frame cost their vertices and nothing else.
    const auto planes = sidePlanes();
    std::erase_if(inUse, [&](const InstanceRecord& record) { return outside(planes, record, model.radius); });
    if (!first || inUse.empty())
        return;
    const size_t bytes = inUse.size() * sizeof(InstanceRecord);
    if (!inUseBatch) {
        inUseBuffer = Kit::gl::Vbo::create(GL_ARRAY_BUFFER, bytes, inUse.data(), GL_DYNAMIC_DRAW);
        inUseBatch = instancedBatch(model, program, inUseBuffer);
    }
    first->drawWith(time, lighting, [&] {
        inUseBuffer->bufferData(bytes, inUse.data(), GL_DYNAMIC_DRAW);
        inUseBatch->drawInstanced(int32_t(inUse.size()));
    });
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
