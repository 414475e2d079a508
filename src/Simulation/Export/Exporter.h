#pragma once

namespace Simulation::Export {

class ExportContext;

// One export, made by its screen for a single run on the export task. It
// returns when the export is complete or stopped after a cancellation and
// throws when it failed.
class Exporter {
public:
    virtual ~Exporter() = default;
    virtual void exportWorld(ExportContext& context) = 0;
};

} // namespace Simulation::Export
