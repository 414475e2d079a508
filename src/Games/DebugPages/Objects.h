#pragma once

#include "Controls/DebugWindow.h"
#include "Games/DebugPages/SubInterface.h"
#include "Util/Services/Service.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Display::Objects {
class Manager;
}
namespace Simulation::Objects {
class Manager;
}

namespace Graphics::GUI::Interfaces::Debug {

// The "objects" page: the objects service's step time and counts, a dump of
// its entities, its settlement objects saved to "objects.nbt" and read back,
// switching it on and off and stepping it, the objects display's batches and
// chunk groups per type, the placing of objects with the mouse, and the
// components of one chosen object. A service of its own, so that what it asks
// of the objects service goes by message.
class Objects : public SubInterface, public Controls::DebugWindow::ObjectsPage, public Util::Services::Service {
public:
    static constexpr const char* serviceName = "objects_debug_interface";
    // Two coordinates of the group, its object type, and 0.
    using GroupKey = std::array<std::int32_t, 4>;

    // Finds the scene's objects display, which the scene makes after the
    // page; while there is none the display's parts of the page show nothing.
    using DisplayObjects = std::function<::Display::Objects::Manager*()>;

    Objects(Debug::Interface& debugInterface, Simulation::Objects::Manager& objectsManager,
            DisplayObjects displayObjects = {});
    ~Objects() override;

    void update(const Simulation::Data::TimeElapsed& time) override;
    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;
    // A drawn object's instance selects that object in the combos.
    void selectInstance(Graphics::Models::InstanceInfo* instance) override;

    // Where "Serialise" writes and "Deserialise" reads: the user folder, as
    // the asset folder is read-only while the game runs.
    static std::filesystem::path objectsFile();
    // The "Object Type", "Stepping" and "Road Path Multiplier" settings,
    // shared by every objects page.
    static int& selectedType();
    static bool& stepping();
    static float& roadPathMultiplier();

    // Groups as the last answer of the objects service named them.
    const std::map<GroupKey, std::vector<std::uint64_t>>& getGroups() const { return groups; }
    int getGroupIndex() const { return groupIndex; }
    int getObjectIndex() const { return objectIndex; }
    bool hasSelection() const { return selected; }
    std::uint64_t getSelectedEntity() const { return selectedEntity; }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;

private:
    void drawCounts();
    void drawFile();
    void drawTypes();
    void drawDisplayed();
    void drawChunkGroups();
    void requestGroups();
    void drawStepping();
    void drawSelection();
    void requestStep(bool running, bool forwards, bool back);
    void selectGroup(int index);
    ::Display::Objects::Manager* displayObjects() const;

    Simulation::Objects::Manager& objectsManager;
    DisplayObjects findDisplayObjects;
    // Why the last save or read of the objects file did not happen.
    std::string fileFailure;
    // How many objects the last "Deserialise" read, -1 before the first.
    long long objectsRead = -1;

    std::map<GroupKey, std::vector<std::uint64_t>> groups;
    std::map<GroupKey, double> groupUpdateTimes;
    GroupKey selectedGroup{};
    std::uint64_t selectedEntity = 0;
    bool selected = false;
    std::vector<std::string> objectLabels;
    std::vector<GroupKey> groupKeys;
    std::vector<std::string> groupLabels;
    bool requestPending = false;
    int requestCountdown = 0;
    int objectIndex = 0;
    int groupIndex = 0;
};

} // namespace Graphics::GUI::Interfaces::Debug
