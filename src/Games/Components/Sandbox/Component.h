#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/Sandbox/Collision/Component.h"
#include "Games/Components/Sandbox/GUIView.h"
#include "Games/Components/Sandbox/HeightmapImport/Component.h"
#include "Games/Components/Serialisation/Load/LoadManager.h"
#include "Graphics/GUI/DHNoesis/InterfaceTemplate.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Games::Components::Sandbox {

// The sandbox mode's page: new maps from the collision preview, the player's
// saves, the sample worlds and height-map import, each starting the main
// play mode; Back and Escape return to the main menu.
class Component : public Games::Components::Component, public Util::Listener {
public:
    explicit Component(Util::ObjectRegistry& registry);
    ~Component() override;

    void setVisible(bool value) override;

    // Starts the sample world stored as "<name>.dhs" in the asset folder's
    // "samples"; a name that is not a plain file name there loads nothing.
    void loadSample(const std::string& name);
    // Starts a new map from the collision preview with the page's options.
    void startNewMap();
    void leave();

    Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>& getPage() { return *page; }
    Collision::Component& getCollision() { return *collision; }
    HeightmapImport::Component& getImport() { return *import; }
    // The player's saves and the sample worlds; none when the page is missing.
    Serialisation::Load::LoadManager* getSaves() { return saves.get(); }
    Serialisation::Load::LoadManager* getSamples() { return samples.get(); }

    static std::filesystem::path samplesFolder();

private:
    Util::ObjectRegistry& registry;
    std::unique_ptr<Collision::Component> collision;
    std::unique_ptr<HeightmapImport::Component> import;
    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>> page;
    std::unique_ptr<Serialisation::Load::LoadManager> saves;
    std::unique_ptr<Serialisation::Load::LoadManager> samples;
    // Dropped first, so Escape never reaches a page being taken down.
    std::unique_ptr<Util::Listener> escapeConnection;
};

} // namespace Games::Components::Sandbox
