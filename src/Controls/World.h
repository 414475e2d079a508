#pragma once

#include "Controls/Control.h"
#include "Controls/EditSidebar.h"
#include "Display/RenderGroup.h"
#include "Simulation/Data/Operations/SetRainfall.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kit {
class MouseEvent;
namespace gl {
class GlslProg;
}
} // namespace Kit

namespace Graphics {
class Window;
}

namespace Display {
class LandPositionProvider;
class Manager;
} // namespace Display

namespace Simulation::Worlds {
class World;
}

namespace Controls {

class EditControl;

// The brush: while a sidebar tool is chosen it rings the land under the
// cursor, and while a button is held it sends the world one edit a frame,
// each ruled on by the scenario's edit control first. It also passes the
// sidebar's view and rainfall choices on to the display and the world.
class World : public Control, public Util::Listener, public virtual Util::Object {
public:
    using Options = Simulation::Data::Operations::SetRainfall::Options;
    using Mappings = std::array<std::int32_t, 8>;

    // Takes the scenario's edit control and the HUD's sidebar from the first
    // components that are such; throws "Do not have component" without them.
    template <typename Components>
    World(std::shared_ptr<Graphics::Window> window, Util::ObjectRegistry& registry,
          Display::LandPositionProvider& landPositionProvider, const Components& components)
        : World(std::move(window), registry, landPositionProvider, objectsOf(components)) {}
    World(std::shared_ptr<Graphics::Window> window, Util::ObjectRegistry& registry,
          Display::LandPositionProvider& landPositionProvider, const std::vector<Util::Object*>& components);
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void step(const Simulation::Data::TimeElapsed& elapsed) override;
    void setBrushSize(float size);
    // The autoplayer's edits: straight to the world, without a ruling.
    void applyEdit(const Simulation::Worlds::WorldEdit& value);

    // Window listeners; true consumes the event.
    bool mouseUp(Kit::MouseEvent& event);
    bool mouseDrag(Kit::MouseEvent& event);
    bool mouseMove(Kit::MouseEvent& event);
    bool mouseHeld(Kit::MouseEvent& event);
    bool mouseWheel(Kit::MouseEvent& event);

    // Sidebar handlers.
    void selectEdit(const Simulation::Worlds::WorldEdit& selected);
    void clearEdit();
    void setRenderGroup(Display::RenderGroup group);
    void setDisplayedAttribute(int attribute);
    void setAttributeMappings(const Mappings& mappings);
    void setRainfall(const Options& options);

    // A tool is chosen.
    bool active = false;
    Util::Signal<bool> editAdded;
    Util::Signal<bool> editRemoved;
    Util::Signal<bool> brushResized;

protected:
    // Where every edit ends up.
    virtual void applyToWorld(const Simulation::Worlds::WorldEdit& value);

private:
    template <typename Components>
    static std::vector<Util::Object*> objectsOf(const Components& components) {
        std::vector<Util::Object*> objects;
        for (const auto& component : components)
            objects.push_back(&*component);
        return objects;
    }

    void connectSidebar(EditSidebar& sidebar);
    void registerListeners();
    glm::vec3 landPointAt(glm::ivec2 pixel) const;
    void track(const Kit::MouseEvent& event);
    void editAt(const Kit::MouseEvent& event);
    void scaleBrush(float factor);
    void clampBrushSize();
    void setHighlight(const glm::vec3& point, float radius);

    std::shared_ptr<Graphics::Window> window;
    Simulation::Worlds::World& world;
    Display::LandPositionProvider& landPositionProvider;
    Display::Manager& displayManager;
    EditControl& scenario;
    EditSidebar& gameUI;
    std::shared_ptr<Kit::gl::GlslProg> rainfallProgram;
    std::int64_t id;
    std::string listenerName;
    Simulation::Worlds::WorldEdit edit;
    // Land height under the cursor at a stroke's first edit: every edit of
    // the stroke aims there.
    float referenceHeight = 0.0f;
    // Grows while a button is held.
    float strength = 0.4f;
    bool newStroke = true;
    glm::vec3 landPoint{0.0f};
    glm::vec2 mousePosition{0.0f};
};

} // namespace Controls
