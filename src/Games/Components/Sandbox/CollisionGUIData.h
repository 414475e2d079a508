#pragma once

#include "Games/Components/Sandbox/MapData.h"
#include "Graphics/GUI/Noesis/Data.h"

#include <string>

namespace Games::Components::Sandbox {

// The collision preview's buttons and the new map's options
// ("CollisionGUIData"). The flags notify on every write, so the page follows
// even a value it already shows.
class CollisionGUIData : public Noesis::Data {
public:
    CollisionGUIData();

    void setOptionsVisible(bool value) { setFlag(optionsVisible, value, "options_visible"); }
    void setStartEnabled(bool value) { setFlag(startEnabled, value, "start_enabled"); }
    void setResetEnabled(bool value) { setFlag(resetEnabled, value, "reset_enabled"); }
    void setPauseEnabled(bool value) { setFlag(pauseEnabled, value, "pause_enabled"); }
    bool getOptionsVisible() const { return optionsVisible; }
    bool getStartEnabled() const { return startEnabled; }
    bool getResetEnabled() const { return resetEnabled; }
    bool getPauseEnabled() const { return pauseEnabled; }

    MapData* getMapData() const { return mapData.GetPtr(); }
    const std::string& getErrorMessage() const { return errorMessage; }
    void setErrorMessage(const std::string& value);

private:
    void setFlag(bool& flag, bool value, const char* name);

    bool optionsVisible = false;
    bool startEnabled = true;
    bool resetEnabled = true;
    bool pauseEnabled = false;
    Xaml::Ptr<MapData> mapData;
    std::string errorMessage;
};

} // namespace Games::Components::Sandbox
