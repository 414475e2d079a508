#pragma once

namespace Simulation::Objects::Components {

// Markers the type record asks for: they carry no data.
struct UpdatingTag {};
struct MarkedTag {};
struct TransientTag {};
struct PersistentTag {};

} // namespace Simulation::Objects::Components
