/*
 * Connects window input and the debug window's pages to actions in the world. A page request turns
 * picking on and selects what is placed; mouse presses and drags then pass land points to the
 * target callbacks, any of which may be empty. Layer requests go out as service messages, and the
 * responses return through handleMessage to the window. Picking and the two placing flags work
 * together: a press or drag does nothing unless picking is set, and starting one kind of placement
 * cancels the other.
 */
#include "Controls/Debug.h"

#include "Display/LandPositionProvider.h"
#include "Graphics/Window.h"
#include "Platform/Kit/Events.h"
#include "Simulation/Data/LayerMessages.h"
#include "Util/Input/Combination.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"
#include "Util/Sentry.h"

namespace Controls {

namespace {
const Util::Input::Combination toggleWindow{96, 306}; // backquote with Ctrl
}

Debug::Debug(Graphics::Window& window, Display::LandPositionProvider& landProvider, DebugWindow& debugWindow,
             Targets targets)
    : Util::Services::Service(listenerName), window(window), landProvider(landProvider), debugWindow(debugWindow),
      targets(std::move(targets)) {
    window.addMouseMoveListener(listenerName, [this](Kit::MouseEvent& e) { return mouseMove(e); });
    window.addMouseDownListener(listenerName, [this](Kit::MouseEvent& e) { return mouseDown(e); });
    window.addMouseDragListener(listenerName, [this](Kit::MouseEvent& e) { return mouseDrag(e); });
    window.addListener(listenerName, 0);
    window.getInput().keyDown.connect(*this, [this](const Util::Input::Combination& keys) { return keyDown(keys); });
    debugWindow.dataRequested.connect(*this, [this](const DebugWindow::LayerRequest& request) {
        // Here this-> is needed to reach the member: the constructor parameter of the same name
        // has already been moved from.
        Util::Services::Manager::instance().send(Simulation::Data::makeFetchRequest(
            *this, this->targets.fetchServiceId, request.first, request.second, 0));
    });
    connectPages();
}

// The window's listeners capture this, so they are removed under the same name they were added
// with before the object goes away.
Debug::~Debug() {
    disconnectAll();
    escapeConnection.reset();
    window.removeListener(listenerName);
}

void Debug::connectPages() {
    // Either page may be null, and its signals are then left unconnected.
    if (auto* objects = debugWindow.objectsPage()) {
        objects->placeRequested.connect(*this, [this](const Simulation::Objects::Type& type) {
            setPicking(true);
            placingObjects = true;
            objectType = type;
            placingAxisScale = false;
        });
        // Changes what later clicks place without starting a placement, so the type can be
        // switched while picking is under way.
        objects->typeChanged.connect(*this, [this](const Simulation::Objects::Type& type) { objectType = type; });
    }
    if (auto* display = debugWindow.displayPage()) {
        display->axisPlacementRequested.connect(*this, [this](const bool&) {
            placingAxisScale = true;
            setPicking(true);
            placingObjects = false;
        });
        display->axisModeChanged.connect(*this, [this](const Graphics::Tools::AxisScale::Mode& mode) {
            if (targets.setAxisMethod)
                targets.setAxisMethod(int(mode));
        });
    }
}

void Debug::step(const Simulation::Data::TimeElapsed&) { process(999999.0f); }

void Debug::handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) {
    // Both the kind and the actual payload type must match; other messages are dropped silently.
    if (message->kind == Util::Services::MessageKind::FetchResponse)
        if (auto* response = dynamic_cast<Simulation::Data::FetchResponse*>(message->message.get()))
            debugWindow.receiveData(*response);
}

void Debug::setPicking(bool value) {
    if (value) {
        // Escape gets a listener of its own, which exists only while picking. Dropping it
        // disconnects Escape without touching the connections this object holds for its whole
        // life.
        auto connection = std::make_unique<Util::Listener>();
        window.getInput().escape.connect(*connection, [this](const bool&) {
            setPicking(false);
            placingObjects = false;
            placingAxisScale = false;
            return true;
        });
        escapeConnection = std::move(connection);
    } else {
        escapeConnection.reset();
    }
    picking = value;
}

glm::vec3 Debug::landPointOf(const Kit::MouseEvent& event) const {
    return landProvider.landPosition(window.toNormalisedPosition(event.getPos()));
}

bool Debug::mouseMove(Kit::MouseEvent& event) {
    if (reportCursor)
        debugWindow.setMousePosition(landPointOf(event));
    return false;
}

bool Debug::mouseDown(Kit::MouseEvent& event) {
    if (!picking)
        return false;
    if (placingObjects) {
        if (targets.placeObject)
            targets.placeObject(objectType, landPointOf(event));
        // A press places an object at once and restarts the count, so the drag that follows does
        // not drop a second one right beside it.
        dragCountdown = dragInterval - 1;
    }
    // The axis marker is placed once and ends picking, even with no callback set. Object placement
    // goes on until Escape or an axis request.
    if (placingAxisScale) {
        if (targets.placeAxis)
            targets.placeAxis(landPointOf(event));
        placingAxisScale = false;
        setPicking(false);
    }
    return true;
}

bool Debug::mouseDrag(Kit::MouseEvent& event) {
    if (!picking)
        return false;
    // The count is tested before it drops: starting from 10, ten drags pass with values 10 to 1,
    // and the eleventh sees 0 and places an object. Drags while no object is being placed leave
    // the count alone.
    if (placingObjects && dragCountdown-- < 1) {
        if (targets.placeObject)
            targets.placeObject(objectType, landPointOf(event));
        dragCountdown = dragInterval - 1;
    }
    return true;
}

bool Debug::keyDown(const Util::Input::Combination& combination) {
    if (combination != toggleWindow)
        return false;
    debugWindow.setVisible(!debugWindow.isVisible());
    // Visibility is read again after the switch, so the breadcrumb is recorded on opening and not
    // on closing.
    if (debugWindow.isVisible())
        Util::Sentry::instance().addBreadcrumb("info", "debug menu open", "default");
    return true;
}

} // namespace Controls
