#pragma once

#include <cstdint>

namespace Display::Objects {
class Manager;
}
namespace Entities {
class Registry;
}

namespace Graphics::GUI::Interfaces::Debug {

// The objects page's inspector: one tree node per component the entity has,
// whose drags edit the component in place. A "Show" button next to a
// direction marks it in the scene through the objects display (when there is
// one). The caller holds the objects service still while this runs.
void inspectObject(Entities::Registry& entities, std::uint64_t entity, ::Display::Objects::Manager* displayObjects);

} // namespace Graphics::GUI::Interfaces::Debug
