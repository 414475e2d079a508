/*
 * Lets the ice pass be left out while the ice is at rest, with the GPU deciding and the CPU never
 * waiting for the answer. When wanted() says so, check() runs two small passes that write a record
 * buffer, and the ice pass takes its work groups from it. Afterwards passed() notes the layers'
 * write counts, or unchecked() is called if the pass ran without a check. A fence tells a later
 * wanted() when the record can be read.
 */
#include "Simulation/Data/Operations/IceRest.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputeOperation.h"
#include "Simulation/Data/Operations/ComputePrograms.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Operations {

namespace {

// The record's words: the ice pass's x, y and z work groups (as
// glDispatchComputeIndirect reads them), whether this check found a busy
// cell, whether the last check found the ice at rest.
constexpr std::array<std::uint32_t, 5> freshRecord{0, 0, 1, 0, 0};

// Looks for busy cells and reports through the record alone: its layers are bound for reading
// only.
class RestCheck : public ComputeOperation {
public:
    RestCheck(Layers::Layer& ice, Layers::Layer& sentinals, Layers::Layer& temperature, GLuint record)
        : ComputeOperation({LayerBinding(ice, {{0, Access::Read}, {1, Access::Read}, {2, Access::Read}}),
                            LayerBinding(sentinals, {{0, Access::Read}}),
                            LayerBinding(temperature, {{0, Access::Read}})},
                           getComputeProgram(IceRest::checkProgramName), workGroupsFor(ice.size)),
          record(record) {}

    void dispatch() override {
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, record);
        ComputeOperation::dispatch();
        // RestGroups reads the record next and must see what this pass wrote.
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    }

private:
    GLuint record;
};

// Turns the check's finding into the ice pass's group counts, in a single work group with no
// layers bound.
class RestGroups : public ComputeOperation {
public:
    RestGroups(GLuint record, glm::ivec3 fullGroups, bool continuing)
        : ComputeOperation({}, getComputeProgram(IceRest::groupsProgramName), {1, 1, 1}), record(record),
          fullGroups(fullGroups), continuing(continuing) {}

    void setUniforms() override {
        ComputeOperation::setUniforms();
        // Only x and y are sent; the record's z starts at 1.
        program->uniform("FULL_GROUPS", glm::ivec2(fullGroups));
        program->uniform("CONTINUING", continuing);
    }

    void dispatch() override {
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, record);
        ComputeOperation::dispatch();
        // The command barrier lets the indirect dispatch read the new counts.
        glMemoryBarrier(GL_COMMAND_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
    }

private:
    GLuint record;
    glm::ivec3 fullGroups;
    bool continuing;
};

} // namespace

IceRest::Seen IceRest::seenNow(const Layers::Layer& ice, const Layers::Layer& sentinals) {
    Seen now;
    now.ice = &ice;
    now.sentinals = &sentinals;
    now.iceWrites = ice.writeCount();
    now.sentinelWrites = sentinals.writeCount();
    return now;
}

// The pointers are only compared, so a layer that has been replaced counts as a change.
bool IceRest::same(const Seen& a, const Seen& b) {
    return a.ice == b.ice && a.sentinals == b.sentinals && a.iceWrites == b.iceWrites &&
           a.sentinelWrites == b.sentinelWrites;
}

IceRest::~IceRest() {
    if (answered)
        glDeleteSync(GLsync(answered));
}

bool IceRest::wanted() {
    if (answered) {
        // A zero timeout only polls. Until the fence has signalled, the previous answer stays in
        // force.
        const GLenum state = glClientWaitSync(GLsync(answered), 0, 0);
        if (state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED) {
            std::uint32_t settled = 0;
            // Word 4, at byte 16: the at-rest flag. A fence exists only after check() has created
            // the record.
            record->getBufferSubData(4 * sizeof(std::uint32_t), sizeof(settled), &settled);
            lastRest = settled != 0;
            glDeleteSync(GLsync(answered));
            answered = nullptr;
        }
    }
    // Ice at rest is checked on every pass; busy ice only after busyInterval unchecked passes,
    // which saves the cost of the check.
    return lastRest || uncheckedPasses >= busyInterval;
}

void IceRest::check(Layers::Layer& ice, Layers::Layer& sentinals, Layers::Layer& temperature, ComputeOperation& flow) {
    if (!record)
        record =
            Kit::gl::Vbo::create(GL_SHADER_STORAGE_BUFFER, sizeof(freshRecord), freshRecord.data(), GL_DYNAMIC_COPY);
    // Any write of the ice or the sentinels other than the last checked
    // pass's own swap (an edit, a load, a pass run unchecked) may leave the
    // two buffers different: the pass must run once before it can be left
    // out again.
    const bool continuing = seenValid && same(seen, seenNow(ice, sentinals));
    // The order matters: the groups pass reads what the check wrote.
    RestCheck(ice, sentinals, temperature, record->getId()).dispatch();
    RestGroups(record->getId(), flow.workGroups, continuing).dispatch();
    // The ice pass's own workGroups stay unchanged and serve as the full size next time.
    flow.indirectGroups = record->getId();
    // An answer not yet collected is dropped in favour of the newer one.
    if (answered)
        glDeleteSync(GLsync(answered));
    answered = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    uncheckedPasses = 0;
}

// Call it after the ice pass's dispatch, so that the counts include that pass's own swaps.
void IceRest::passed(const Layers::Layer& ice, const Layers::Layer& sentinals) {
    seen = seenNow(ice, sentinals);
    seenValid = true;
}

void IceRest::unchecked() {
    seenValid = false;
    ++uncheckedPasses;
}

// Zero before the first check. Reading the buffer back can make the CPU wait for the GPU.
glm::uvec3 IceRest::lastGroups() const {
    if (!record)
        return glm::uvec3(0);
    std::array<std::uint32_t, 3> groups{};
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    record->getBufferSubData(0, sizeof(groups), groups.data());
    return {groups[0], groups[1], groups[2]};
}

} // namespace Simulation::Data::Operations
