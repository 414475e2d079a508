#pragma once

#include "Controls/DebugWindow.h"
#include "Graphics/GUI/Interface.h"
#include "Games/DebugPages/SubInterface.h"
#include "Games/Components/Component.h"
#include "Simulation/Data/LayerKey.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Util {
class Debuggable;
class ObjectRegistry;
} // namespace Util

namespace Graphics::GUI::Interfaces::Debug {

// The developer's "Debug" window: one tab a page, in the byte order of the
// pages' keys. Which pages exist depends on what the running mode has (a
// display, a world, the debug graph, the application). The window relays the
// cursor's land point and fetched layers to every page, and the pages' layer
// requests out through `dataRequested` (the tag comes back with the data).
//
// It looks at the display, the world and the play mode's components, so it
// builds with the game modes' library although it is a developer window. The
// debug controls drive it as their `Controls::DebugWindow`.
class Interface : public GUI::Interface, public Controls::DebugWindow {
public:
    Interface(Util::ObjectRegistry& registry, Games::Components::ComponentList& components);
    ~Interface() override;

    void drawTree(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    bool isVisible() const override { return visible; }
    void setVisible(bool value) override { GUI::Interface::setVisible(value); }
    ObjectsPage* objectsPage() override;
    DisplayPage* displayPage() override;

    void setMousePosition(const glm::vec3& point) override;
    void requestData(const Simulation::Data::LayerKey& key, int tag);
    void receiveData(const Simulation::Data::FetchResponse& response) override;

    // Null when there is no page under the key or it is of another class.
    template <typename T>
    T* getPage(const std::string& key) const {
        const auto found = pages.find(key);
        return found == pages.end() ? nullptr : dynamic_cast<T*>(found->second.get());
    }
    const std::map<std::string, std::unique_ptr<SubInterface>>& getPages() const { return pages; }

protected:
    // A key already taken keeps its first page; the second is dropped at once.
    void addPage(std::unique_ptr<SubInterface> page);

private:
    void buildPages(Util::ObjectRegistry& registry, Games::Components::ComponentList& components,
                    GUI::Interface* informationWindow);
    // Points the window's "Debug Information" window at the world's stores
    // and the display's layers, for as long as this window lives.
    void fillInformation(Util::ObjectRegistry& registry);

    std::map<std::string, std::unique_ptr<SubInterface>> pages;
    std::shared_ptr<Util::Debuggable> informationTree;
    std::weak_ptr<GUI::Interface> information;
};

} // namespace Graphics::GUI::Interfaces::Debug
