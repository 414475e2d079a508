// TEMPORARY: stands in for the display's frame passes until they land on
// main; delete this file when merging them.
#include "Display/Manager.h"

#include <epoxy/gl.h>

namespace Display {

void Manager::draw(const Util::Time&) { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void Manager::setSize(glm::ivec2 size) { framebufferSize = size; }

} // namespace Display
