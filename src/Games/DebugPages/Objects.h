#pragma once

#include "Controls/DebugWindow.h"
#include "Games/DebugPages/SubInterface.h"
#include "Util/Services/Service.h"

#include <filesystem>
#include <string>

namespace Simulation::Objects {
class Manager;
}

namespace Graphics::GUI::Interfaces::Debug {

// The "objects" page: the objects service's step time and counts, a dump of
// its entities, its settlement objects saved to "objects.nbt" and read back,
// switching it on and off and stepping it, and the placing of objects with
// the mouse. A service of its own, so that what it asks of the objects
// service goes by message.
class Objects : public SubInterface, public Controls::DebugWindow::ObjectsPage, public Util::Services::Service {
public:
    static constexpr const char* serviceName = "objects_debug_interface";

    Objects(Debug::Interface& debugInterface, Simulation::Objects::Manager& objectsManager);

    void update(const Simulation::Data::TimeElapsed& time) override;
    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    // Where "Serialise" writes and "Deserialise" reads: the user folder, as
    // the asset folder is read-only while the game runs.
    static std::filesystem::path objectsFile();
    // The "Object Type" and "Stepping" selections, shared by every objects page.
    static int& selectedType();
    static bool& stepping();

private:
    void drawCounts();
    void drawFile();
    void drawTypes();
    void drawStepping();
    void requestStep(bool running, bool forwards, bool back);

    Simulation::Objects::Manager& objectsManager;
    // Why the last save or read of the objects file did not happen.
    std::string fileFailure;
    // How many objects the last "Deserialise" read, -1 before the first.
    long long objectsRead = -1;
};

} // namespace Graphics::GUI::Interfaces::Debug
