#pragma once

#include "Graphics/Tools/AxisScale.h"
#include "Simulation/Data/LayerKey.h"
#include "Simulation/Objects/Type.h"
#include "Util/Signal.h"

#include <glm/vec3.hpp>

#include <utility>

namespace Simulation::Data {
struct FetchResponse;
}

namespace Controls {

// What the debug controls use of the developer "Debug" window: its visibility,
// the requests of its objects and display pages, its layer requests, and the
// hooks through which every page hears of the cursor and of fetched data.
class DebugWindow {
public:
    // The objects and display pages carry their signals by deriving from
    // these, so the controls reach them without knowing the page classes.
    struct ObjectsPage {
        Util::Signal<Simulation::Objects::Type> placeRequested;
        Util::Signal<Simulation::Objects::Type> typeChanged;
    };
    struct DisplayPage {
        Util::Signal<bool> axisPlacementRequested;
        Util::Signal<Graphics::Tools::AxisScale::Mode> axisModeChanged;
    };
    // The integer is the asking page's tag; the answer carries it back.
    using LayerRequest = std::pair<Simulation::Data::LayerKey, int>;

    virtual ~DebugWindow() = default;

    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
    // Null when the window has no such page.
    virtual ObjectsPage* objectsPage() = 0;
    virtual DisplayPage* displayPage() = 0;
    // Handed on to every page.
    virtual void setMousePosition(const glm::vec3& landPoint) = 0;
    virtual void receiveData(const Simulation::Data::FetchResponse& response) = 0;

    Util::Signal<LayerRequest> dataRequested;
};

} // namespace Controls
