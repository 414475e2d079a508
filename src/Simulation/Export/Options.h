#pragma once

namespace Simulation::Export {

// What an export screen fills in for its exporter; each exporter takes its
// own kind back with a checked cast.
class Options {
public:
    virtual ~Options() = default;
};

} // namespace Simulation::Export
