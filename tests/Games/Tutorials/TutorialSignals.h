#pragma once

// Every signal a tutorial script follows, owned by the test, so a script is
// driven event by event without the play mode's objects.
#include "Games/Components/Tutorials/Events.h"
#include "Games/Components/Tutorials/Tutorial.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TutorialTest {

using Games::Components::Tutorials::Tutorial;
namespace Tutorials = Games::Components::Tutorials;

struct Signals {
    Util::Signal<float> zoomed;
    Util::Signal<bool> pannedUp, pannedDown, pannedLeft, pannedRight;
    Util::Signal<glm::vec3> mousePanned;
    Util::Signal<bool> rotatedLeft, rotatedRight;
    Util::Signal<bool> terrainAdded, terrainRemoved, brushResized;
    Util::Signal<Simulation::Worlds::WorldEdit> editSelected;
    Util::Signal<bool> editOpened, materialOpened;
    Util::Signal<int> rainfallPresetSelected;
    Util::Signal<bool> temperatureOpened;
    Util::Signal<int> erosionChanged, speedChanged;
    Util::Signal<bool> pausedChanged;
    Util::Signal<bool> globalEditingChanged, cornerTemperatureChanged;
    Util::Signal<Tutorials::BuildingType> placingStarted, buildingPlaced;
    Util::Signal<bool> upgradeRequested, buildingEnabledChanged, scenarioDetailsShown;

    Tutorials::CameraEvents camera() {
        return {zoomed, pannedUp, pannedDown, pannedLeft, pannedRight, mousePanned, rotatedLeft, rotatedRight};
    }
    Tutorials::EditEvents edits() { return {terrainAdded, terrainRemoved, brushResized}; }
    Tutorials::SidebarEvents sidebar() {
        return {editSelected, editOpened, materialOpened, rainfallPresetSelected, temperatureOpened};
    }
    Tutorials::ToolbarEvents toolbar() { return {erosionChanged, speedChanged, pausedChanged}; }
    Tutorials::TemperatureEvents temperature() { return {globalEditingChanged, cornerTemperatureChanged}; }
    Tutorials::SettlementEvents settlement() {
        return {placingStarted, buildingPlaced, upgradeRequested, buildingEnabledChanged, scenarioDetailsShown};
    }
};

// One line of a walk through a script: an event sent `times` times, then the
// step the tutorial should be at.
struct Move {
    std::string what;
    std::function<void(Signals&, Tutorial&)> send;
    int times;
    int expected;
};

inline Move next(int expected) {
    return {"Next", [](Signals&, Tutorial& t) { t.advance(); }, 1, expected};
}

template <typename T, typename V>
Move sendOn(std::string what, Util::Signal<T> Signals::*signal, V value, int times, int expected) {
    return {std::move(what), [signal, value](Signals& s, Tutorial&) { (s.*signal).emit(T(value)); }, times, expected};
}

// Frames of a held input: 0.375 s each, so the steps' holds of 1.5 and 3
// seconds are whole numbers of frames (4 and 8) summed without rounding.
constexpr double heldFrameSeconds = 0.375;

inline Simulation::Data::TimeElapsed frameOf(double seconds) {
    return {true, false, false, false, Util::Time::fromSeconds(seconds), Util::Time::fromSeconds(seconds)};
}

// An input held for `frames` frames: each frame begins, then its event comes.
template <typename T, typename V>
Move heldOn(std::string what, Util::Signal<T> Signals::*signal, V value, int frames, int expected) {
    return {std::move(what),
            [signal, value](Signals& s, Tutorial& t) {
                t.update(frameOf(heldFrameSeconds));
                (s.*signal).emit(T(value));
            },
            frames, expected};
}

inline Simulation::Worlds::WorldEdit edit(int method, int material) {
    Simulation::Worlds::WorldEdit value;
    value.method = method;
    value.object = material;
    return value;
}

inline void walk(Signals& signals, Tutorial& tutorial, const std::vector<Move>& moves) {
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move& move = moves[i];
        for (int n = 0; n < move.times; ++n)
            move.send(signals, tutorial);
        ASSERT_EQ(tutorial.getCurrent(), move.expected) << "move " << i << ": " << move.what << " x" << move.times;
        ASSERT_FALSE(tutorial.isFinished()) << "move " << i << ": " << move.what;
    }
}

} // namespace TutorialTest
