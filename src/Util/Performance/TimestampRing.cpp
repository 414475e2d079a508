/*
 * Issues GL timestamp queries round a fixed ring and reads them back in batches. A Batch remembers
 * its first and last slot, and read pairs each query's result with the label stored in the same
 * slot; end must come before read, as it sets the last slot.
 */
#include "Util/Performance/TimestampRing.h"

#include <epoxy/gl.h>

namespace Util::Performance {

TimestampRing::TimestampRing() { glGenQueries(capacity, queries.data()); }

void TimestampRing::record(std::string_view label, int64_t tag) {
    labels[writeIndex] = {label, tag};
    glQueryCounter(queries[writeIndex], GL_TIMESTAMP);
    writeIndex = (writeIndex + 1) % capacity;
}

Batch TimestampRing::beginBatch() {
    // Takes the index before the stamp is recorded, so the marker belongs to the batch; end does
    // the same.
    Batch batch(*this, writeIndex);
    record("batch start", Tag::marker);
    return batch;
}

uint32_t TimestampRing::slotCount(uint32_t startSlot, uint32_t endSlot) {
    // Signed, because a wrapped range goes negative: from 1020 to 3 gives -1016, plus 1024 is 8
    // slots.
    int64_t count = int64_t(endSlot) - int64_t(startSlot) + 1;
    if (count <= 0)
        count += capacity;
    return static_cast<uint32_t>(count);
}

void Batch::record(std::string_view label, int64_t tag) { ring->record(label, tag); }

void Batch::end() {
    endSlot = ring->writeIndex;
    ended = true;
    ring->record("batch end", Tag::marker);
}

std::vector<TimestampResult> Batch::read() const {
    // A batch longer than the ring has lost its oldest stamps; what is left
    // is read from where the ring wrapped.
    const uint32_t count = TimestampRing::slotCount(startSlot, endSlot);
    std::vector<TimestampResult> results;
    results.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = (startSlot + i) % TimestampRing::capacity;
        GLuint64 time = 0;
        glGetQueryObjectui64v(ring->queries[slot], GL_QUERY_RESULT, &time);
        results.push_back({ring->labels[slot].text, ring->labels[slot].tag, time});
    }
    return results;
}

} // namespace Util::Performance
