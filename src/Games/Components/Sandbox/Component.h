#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/Sandbox/Collision/Component.h"
#include "Games/Components/Sandbox/GUIView.h"
#include "Games/Components/Sandbox/HeightmapImport/Component.h"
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

    // Starts the sample world stored as "<name>.dhs" in the asset folder's "samples".
    void loadSample(const std::string& name);
    // Starts the world saved in the file; a file that cannot be loaded is
    // reported on the list it came from and the page stays.
    void loadWorld(const std::filesystem::path& path, WorldList& list);
    // Starts a new map from the collision preview with the page's options.
    void startNewMap();
    void leave();

    Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>& getPage() { return *page; }
    Collision::Component& getCollision() { return *collision; }
    HeightmapImport::Component& getImport() { return *import; }

private:
    Util::ObjectRegistry& registry;
    std::unique_ptr<Collision::Component> collision;
    std::unique_ptr<HeightmapImport::Component> import;
    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>> page;
    // Dropped first, so Escape never reaches a page being taken down.
    std::unique_ptr<Util::Listener> escapeConnection;
};

} // namespace Games::Components::Sandbox
