/*
 * Opens a GL debug group on construction; destruction stamps the label on the ring, then closes
 * the group, so a GL context must be current at both ends.
 */
#include "Util/Performance/GpuScope.h"

#include "Util/Performance/TimestampRing.h"
#include "Util/StringStore.h"

#include <epoxy/gl.h>

namespace Util::Performance {

std::string_view internLabel(std::string_view text) {
    static StringStore store;
    return store.intern(text);
}

GpuScope::GpuScope(const char* label) : label(label), ring(&TimestampRing::instance()) {
    // Length -1 makes GL read up to the terminating null; the interned view passes its size
    // instead.
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, label);
}

GpuScope::GpuScope(const std::string& text) : GpuScope(text, TimestampRing::instance()) {}

GpuScope::GpuScope(const std::string& text, TimestampRing& ring) : label(internLabel(text)), ring(&ring) {
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, static_cast<GLsizei>(label.size()), label.data());
}

GpuScope::~GpuScope() {
    ring->record(label, Tag::renderScope);
    glPopDebugGroup();
}

} // namespace Util::Performance
