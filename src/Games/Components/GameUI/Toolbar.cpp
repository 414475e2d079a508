/*
 * Runs the time controls in two directions: update copies the world's calendar, speed and pause
 * into bound properties, while the setters and onKeyDown carry choices back. Pause wishes pass
 * through requestPause, which refuses a resume during a hold; applyPause writes to the world
 * without asking. The hold comes from holdReason, polled by update, which acts when it starts or
 * ends. The flag followingWorld marks calls made by update, so they are not announced as the
 * player's, and pausedBeforeHold keeps the pause to return to.
 */
#include "Games/Components/GameUI/Toolbar.h"

#include "Display/Manager.h"
#include "Games/Components/GameUI/CameraModeSwitch.h"
#include "Games/Components/LeaveQuestion/Component.h"
#include "Games/Components/PauseMenu/Component.h"
#include "Games/Components/Serialisation/Manager.h"
#include "Games/Components/Settings/Component.h"
#include "Graphics/Window.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/Selector.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"
#include "Util/Input/Mappings.h"

#include <cmath>

namespace Games::Components::GameUI {

namespace {

using Util::Input::Action;

int erosionIndexOf(std::int32_t years) {
    for (size_t i = 0; i < Toolbar::erosionYears.size(); ++i)
        if (Toolbar::erosionYears[i] == years)
            return static_cast<int>(i);
    return -1;
}

bool matches(Action action, const Util::Input::Combination& keys) {
    const auto& table = Util::Input::mappings();
    const auto found = table.find(action);
    // An action with no key assigned matches nothing.
    return found != table.end() && found->second == keys;
}

constexpr double daysPerSeason = 90.0;

} // namespace

Toolbar::Toolbar(Util::ObjectRegistry& registry)
    : registry(registry), window(registry.get<Graphics::Window>()), world(registry.get<Simulation::Worlds::World>()),
      timeDisplay(Xaml::MakePtr<TimeDisplay>()), pauseNote(pauseNoteKeys[0].second, "pause_note", *this) {
    Xaml::Reflection::RegisterType<Toolbar>("Toolbar", [](Xaml::TypeClassBuilder<Toolbar>& builder) {
        builder.AddProperty("time_display", &Toolbar::getTimeDisplay);
        builder.AddProperty("erosion_selected", &Toolbar::getErosionSelected, &Toolbar::setErosionSpeed);
        builder.AddProperty("speed_selected", &Toolbar::getSpeedSelected, &Toolbar::setSpeed);
        builder.AddProperty("pause_held", &Toolbar::isHoldActive);
        builder.AddProperty("pause_note", &Toolbar::getPauseNote);
        builder.AddProperty("pause_noted", &Toolbar::isPauseNoted);
    });
    DH_ASSERT(registry.find<Display::Manager>() != nullptr, "could not get display manager");
    window.getInput().keyDown.connect(*this, [this](const Util::Input::Combination& keys) { return onKeyDown(keys); });
}

Toolbar::~Toolbar() {
    window.removeListener("toolbar");
    // The key handler captures this, so it must be disconnected before the toolbar is gone.
    disconnectAll();
}

void Toolbar::update() {
    const auto& time = world.config.time;
    const double days = time.gameTime.days;
    // Days count from 0 and the display from 1: day 100.5 lies in the second season, 100.5 - 90 +
    // 1 = 11.5, shown as 11.
    timeDisplay->setDay(static_cast<int>(days - std::floor(days / daysPerSeason) * daysPerSeason + 1.0));
    // The calendar's own year, whatever the erosion speed makes of the land's age.
    timeDisplay->setYear(static_cast<int>(std::floor(time.gameTime.years())) + 1);
    const int season = time.displaySeason;
    timeDisplay->setSeason(season >= 0 && season < 4 ? seasonKeys[season] : seasonKeys[0]);
    followingWorld = true;
    // Index 0 stands for paused and the speeds follow it, so stepping mode 0 shows as index 1.
    setSpeed(world.isPaused() ? 0 : world.stepsCounter.getMode() + 1);
    followingWorld = false;
    // A value missing from the table leaves the choice alone; passing -1 on would overwrite the
    // world's setting with 1.
    if (const int index = erosionIndexOf(time.yearsPerCycle); index >= 0)
        setErosionSpeed(index);
    const bool forced = isPauseForced();
    if (forced == holdActive) {
        updatePauseNote();
        return;
    }
    holdActive = forced;
    // The speed control says why the world stands still: a click on a speed
    // does nothing until the hold ends.
    OnPropertyChanged("pause_held");
    if (forced) {
        // Must be read before the hold pauses the world, or the release would always leave it
        // paused.
        pausedBeforeHold = world.isPaused();
        applyPause(true);
    } else {
        applyPause(pausedBeforeHold);
    }
    updatePauseNote();
}

void Toolbar::updatePauseNote() {
    // A hold outranks the player's pause, which is named only when nothing else stops the world.
    PauseReason reason = holdReason();
    if (reason == PauseReason::None && world.isPaused())
        reason = PauseReason::Player;
    if (reason == pauseReason)
        return;
    pauseReason = reason;
    // None has no entry, so the old text stays in place while "pause_noted" turns false.
    for (const auto& [noted, key] : pauseNoteKeys)
        if (noted == reason)
            pauseNote.setKey(key);
    OnPropertyChanged("pause_noted");
}

// During a hold the world stands still whatever the player chose, so the remembered choice answers
// instead.
bool Toolbar::isPausedByPlayer() const { return holdActive ? pausedBeforeHold : world.isPaused(); }

void Toolbar::setErosionSpeed(int index) {
    const bool known = index >= 0 && index < static_cast<int>(erosionYears.size());
    const std::int32_t years = known ? erosionYears[index] : 1;
    // The signal goes out on a change only, but the years are written every time: index 3 writes
    // 500, and an index outside the table writes 1.
    if (index != erosionIndex)
        erosionChanged.emit(years);
    erosionIndex = index;
    world.config.time.yearsPerCycle = years;
    OnPropertyChanged("erosion_selected");
}

void Toolbar::setSpeed(int index) {
    if (index != speedIndex) {
        speedChanged.emit(index);
        if (!followingWorld)
            speedChosen.emit(index);
    }
    // A click on a speed while the world is held is refused, and the choice
    // stays on "paused": were it kept, the next frame would find the world
    // still paused, choose "paused" again and raise a pause the player never
    // asked for, ending a second tutorial step with the same click.
    bool refused = false;
    // Pausing and resuming are tied to index 0, so a switch from one speed to another leaves the
    // pause alone.
    if (index != 0 && speedIndex == 0) {
        refused = isPauseForced();
        requestPause(false);
    } else if (index == 0 && speedIndex != 0) {
        requestPause(true);
    }
    if (!refused)
        speedIndex = index;
    // Raised after a refusal too, so the list returns to the stored choice.
    OnPropertyChanged("speed_selected");
    // Also runs when the resume was refused, so the world already has the chosen mode when the
    // hold ends.
    if (index != 0)
        world.setSpeedMode(index - 1);
}

void Toolbar::requestPause(bool paused) {
    if (!paused && isPauseForced()) {
        pausedChanged.emit(false);
        return;
    }
    // Has to be read before the lines below change the pause; afterwards it would equal the
    // request and pauseChosen would never fire.
    const bool was = isPausedByPlayer();
    // A pause the player asks for under a hold outlasts it. The toolbar's
    // own echo of the held world (update choosing "paused") is no such wish.
    if (paused && holdActive && !followingWorld)
        pausedBeforeHold = true;
    applyPause(paused);
    if (!followingWorld && was != paused)
        pauseChosen.emit(paused);
}

void Toolbar::applyPause(bool paused) {
    world.setPaused(paused);
    pausedChanged.emit(paused);
}

bool Toolbar::isPauseForced() const { return holdReason() != PauseReason::None; }

// The first match wins, so the order of the checks is the ranking: with an export running and a
// menu open, the answer is Export. A component that is not registered holds nothing.
Toolbar::PauseReason Toolbar::holdReason() const {
    using Saves = Serialisation::Manager;
    if (const auto* saves = registry.find<Saves>(); saves && saves->getExportMode() == Saves::ExportMode::MainThread)
        return PauseReason::Export;
    if (const auto* pause = registry.find<PauseMenu::Component>(); pause && pause->isVisible())
        return PauseReason::Menu;
    if (const auto* settings = registry.find<Settings::Component>(); settings && settings->isVisible())
        return PauseReason::Menu;
    if (const auto* question = registry.find<LeaveQuestion::Component>(); question && question->isVisible())
        return PauseReason::Menu;
    if (const auto* camera = registry.find<CameraModeSwitch>()) {
        const int mode = camera->getCameraMode();
        if (mode == CameraModeSwitch::flying || mode == 2)
            return PauseReason::View;
    }
    // Close-up chunks hold the simulation while they are on screen.
    if (const auto* display = registry.find<Display::Manager>(); display && display->levelOfDetail.closeUpChunksVisible)
        return PauseReason::View;
    return PauseReason::None;
}

void Toolbar::setTimeControlsVisible(bool visible) {
    // Kept even while there is no element, so that attachView can apply it once the page is there.
    timeControlsVisible = visible;
    if (!element)
        return;
    const auto visibility = visible ? Xaml::Visibility::Visible : Xaml::Visibility::Collapsed;
    auto* grid = element->FindName<Xaml::Grid>("TimeDisplayGrid");
    DH_ASSERT(grid != nullptr, "could not find time display grid");
    if (grid)
        grid->SetVisibility(visibility);
    auto* list = element->FindName<Xaml::ListBox>("ErosionListBox");
    DH_ASSERT(list != nullptr, "could not find erosion list box");
    if (list)
        list->SetVisibility(visibility);
}

void Toolbar::attachView(Xaml::FrameworkElement* value) {
    element = value;
    setTimeControlsVisible(timeControlsVisible);
}

bool Toolbar::onKeyDown(const Util::Input::Combination& keys) {
    if (matches(Action::PauseToggle1, keys) || matches(Action::PauseToggle2, keys)) {
        // Toggles the player's own pause, not the world's. Under a hold that began while running,
        // the key asks for a pause that outlasts the hold; pressed again, it asks for a resume,
        // which is refused.
        requestPause(!isPausedByPlayer());
        return true;
    }
    for (const auto& [action, mode] : {std::pair{Action::SetSpeed1, 0}, {Action::SetSpeed2, 1}, {Action::SetSpeed3, 2}})
        if (matches(action, keys)) {
            requestPause(false);
            // The speed choice is not touched here; the next update reads the mode back and shows
            // it.
            world.setSpeedMode(mode);
            speedChosen.emit(mode + 1);
            return true;
        }
    if (matches(Action::DecreaseErosionSpeed, keys) && erosionIndex > 0)
        setErosionSpeed(erosionIndex - 1);
    // 5 is the last index of erosionYears, so this bound has to follow the table's size.
    if (matches(Action::IncreaseErosionSpeed, keys) && erosionIndex < 5)
        setErosionSpeed(erosionIndex + 1);
    return false;
}

} // namespace Games::Components::GameUI
