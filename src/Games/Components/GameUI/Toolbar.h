#pragma once

#include "Games/Components/GameUI/TimeDisplay.h"
#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Util/Input/Combination.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <array>
#include <string>
#include <utility>
#include <cstdint>

namespace Xaml {
class FrameworkElement;
}
namespace Graphics {
class Window;
}
namespace Display {
class Manager;
}
namespace Simulation::Worlds {
class World;
}

namespace Games::Components::GameUI {

class CameraModeSwitch;

// The HUD's calendar and time controls ("Toolbar"). It keeps no time of its
// own: every frame it copies the world's calendar and stepping into its
// properties, and its setters write the player's choices back into the world.
// It also holds the world paused while something else needs it still, and
// its note says whose pause stops the world.
class Toolbar : public Noesis::Data, public Util::Listener {
public:
    // Who stops the world, most pressing first: a zoomable image drawing the
    // live world (its tiles must show one moment), a menu over the game, the
    // view (the flying camera, close-up land), the player's own pause.
    enum class PauseReason { None, Export, Menu, View, Player };
    // The note's localisation key for each reason that shows one.
    static constexpr std::array<std::pair<PauseReason, const char*>, 4> pauseNoteKeys{{
        {PauseReason::Export, "toolbar_held_export"},
        {PauseReason::Menu, "toolbar_held_menu"},
        {PauseReason::View, "toolbar_held"},
        {PauseReason::Player, "toolbar_paused"},
    }};

    // Years per game year for each erosion choice.
    static constexpr std::array<std::int32_t, 6> erosionYears{0, 1, 100, 500, 1000, 2000};
    // Localisation keys of the world's seasons 0 to 3.
    static constexpr std::array<const char*, 4> seasonKeys{"Spring", "Summer", "Autumn", "Winter"};

    explicit Toolbar(Util::ObjectRegistry& registry);
    ~Toolbar() override;

    // Once a frame, after the sidebar.
    void update();
    void setErosionSpeed(int index);
    void setSpeed(int index);
    void requestPause(bool paused);
    void applyPause(bool paused);
    bool isPauseForced() const;
    // What holds the world still regardless of the player's choice, or None.
    PauseReason holdReason() const;
    PauseReason getPauseReason() const { return pauseReason; }
    // The pause the player chose, whether or not a hold lies over it: what a
    // save keeps.
    bool isPausedByPlayer() const;
    void setTimeControlsVisible(bool visible);
    // The page's "TimeToolbar" element, once the page has loaded.
    void attachView(Xaml::FrameworkElement* element);
    bool onKeyDown(const Util::Input::Combination& keys);

    TimeDisplay* getTimeDisplay() const { return timeDisplay.GetPtr(); }
    int getErosionSelected() const { return erosionIndex; }
    int getSpeedSelected() const { return speedIndex; }
    bool isHoldActive() const { return holdActive; }
    const std::string& getPauseNote() const { return pauseNote.getValue(); }
    bool isPauseNoted() const { return pauseReason != PauseReason::None; }

    Util::Signal<int> erosionChanged;
    Util::Signal<int> speedChanged;
    Util::Signal<bool> pausedChanged;
    // The player's own choice of a speed, from the list or a speed key. The
    // list following the world (a hold starting or ending) is not the player's.
    Util::Signal<int> speedChosen;
    // The player's own pause or resume, by key or by the speed list, once it
    // took effect: true when paused. A hold's pause and release, and a
    // resume the hold refuses, are not the player's.
    Util::Signal<bool> pauseChosen;

private:
    void updatePauseNote();

    Util::ObjectRegistry& registry;
    Graphics::Window& window;
    Simulation::Worlds::World& world;
    Xaml::Ptr<TimeDisplay> timeDisplay;
    int erosionIndex = 1;
    int speedIndex = 2;
    bool pausedBeforeHold = false;
    bool holdActive = false;
    // Set while update shows the world's own state in the speed choice.
    bool followingWorld = false;
    bool timeControlsVisible = true;
    Xaml::FrameworkElement* element = nullptr;
    PauseReason pauseReason = PauseReason::None;
    Graphics::GUI::DHNoesis::LocalisedString pauseNote;
};

} // namespace Games::Components::GameUI
