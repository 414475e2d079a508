#pragma once

#include "Controls/Control.h"
#include "Controls/DebugWindow.h"
#include "Util/Services/Service.h"
#include "Util/Signal.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Kit {
class MouseEvent;
}
namespace Graphics {
class Window;
}
namespace Display {
class LandPositionProvider;
}
namespace Util::Input {
struct Combination;
}

namespace Controls {

// The developer's control in the play mode: Ctrl + backquote shows and hides
// the debug window; while its pages ask for it, clicks and drags on the land
// place objects or the axis-scale marker (Escape ends that); the land point
// under the cursor and fetched layer data go to every page.
class Debug : public Control, public Util::Listener, public virtual Util::Services::Service {
public:
    // What the controls act on outside the window.
    struct Targets {
        std::function<void(glm::vec3)> placeAxis;
        std::function<void(int)> setAxisMethod;
        // Sends the object service its add-object request.
        std::function<void(Simulation::Objects::Type, glm::vec3)> placeObject;
        // The world's fetch service, which answers layer requests.
        std::int64_t fetchServiceId = -1;
    };

    static constexpr const char* listenerName = "debug_controls";
    // One object is placed every this many drag events, counting the first.
    static constexpr int dragInterval = 11;

    Debug(Graphics::Window& window, Display::LandPositionProvider& landProvider, DebugWindow& debugWindow,
          Targets targets);
    ~Debug() override;

    void step(const Simulation::Data::TimeElapsed& elapsed) override;

    bool mouseMove(Kit::MouseEvent& event);
    bool mouseDown(Kit::MouseEvent& event);
    bool mouseDrag(Kit::MouseEvent& event);
    bool keyDown(const Util::Input::Combination& combination);

    bool isPicking() const { return picking; }
    bool reportCursor = true;

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;

private:
    void setPicking(bool value);
    glm::vec3 landPointOf(const Kit::MouseEvent& event) const;
    void connectPages();

    Graphics::Window& window;
    Display::LandPositionProvider& landProvider;
    DebugWindow& debugWindow;
    Targets targets;
    bool picking = false;
    bool placingObjects = false;
    bool placingAxisScale = false;
    Simulation::Objects::Type objectType = Simulation::Objects::NOTHING;
    int dragCountdown = dragInterval - 1;
    std::unique_ptr<Util::Listener> escapeConnection;
};

} // namespace Controls
