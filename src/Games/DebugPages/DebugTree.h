#pragma once

#include "Util/Debuggable.h"

#include <map>
#include <memory>
#include <string>

namespace Display::Layers {
class Layer;
}
namespace Simulation::Data {
class UpdateService;
}

namespace Graphics::GUI::Interfaces::Debug {

// What the "Debug Information" window shows of a running world: a node for
// each of its data stores and one for each layer of its display, described
// afresh every frame. Either source may be missing; its group stays empty.
class DebugTree : public Util::Debuggable {
public:
    using LayerTable = std::map<std::string, std::shared_ptr<::Display::Layers::Layer>>;

    DebugTree(const Simulation::Data::UpdateService* stores, const LayerTable* layers);

    Util::DebugInfo debugInfo() const override;

private:
    Util::DebugInfo describeStores() const;
    Util::DebugInfo describeLayers() const;

    const Simulation::Data::UpdateService* stores;
    const LayerTable* layers;
};

} // namespace Graphics::GUI::Interfaces::Debug
