#include "Games/DebugPages/DebugTree.h"

#include "Display/Layers/Layer.h"
#include "Simulation/Data/Stores/Store.h"
#include "Simulation/Data/UpdateService.h"

namespace Graphics::GUI::Interfaces::Debug {

DebugTree::DebugTree(const Simulation::Data::UpdateService* stores, const LayerTable* layers)
    : stores(stores), layers(layers) {}

// The unnamed group lets the two groups stand at the window's top level.
Util::DebugInfo DebugTree::debugInfo() const {
    return Util::DebugInfo::group("", {describeStores(), describeLayers()});
}

// A store is owned by the update service alone, so it cannot be referred to
// weakly; its entry is taken here, each frame, and named after the store as
// a reference entry would be.
Util::DebugInfo DebugTree::describeStores() const {
    Util::DebugInfo group = Util::DebugInfo::group("Stores");
    if (!stores)
        return group;
    for (const auto& [name, store] : stores->getStores()) {
        Util::DebugInfo entry = store->debugInfo();
        entry.name = name;
        group.children.push_back(std::move(entry));
    }
    return group;
}

// Layers are shared, so each is a reference: a layer dropped from the display
// draws nothing rather than being kept alive by the window.
Util::DebugInfo DebugTree::describeLayers() const {
    Util::DebugInfo group = Util::DebugInfo::group("Layers");
    if (!layers)
        return group;
    for (const auto& [name, layer] : *layers)
        group.children.push_back(Util::DebugInfo::reference(name, layer));
    return group;
}

} // namespace Graphics::GUI::Interfaces::Debug
