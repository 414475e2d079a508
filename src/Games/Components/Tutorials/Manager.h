#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/Tutorials/Tutorial.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"
#include "Util/Time.h"

#include <memory>
#include <optional>
#include <string>

namespace Controls {
class World;
}

namespace Util {
class Config;
}

namespace Graphics::GUI::DHNoesis {
class Tutorials;
namespace Elements {
class TutorialNotification;
}
} // namespace Graphics::GUI::DHNoesis

namespace Games::Components::Camera {
class Component;
}

namespace Games::Components::Tutorials {

// Runs at most one tutorial in the play mode: shows its current step in the
// HUD's notification (a second after the step before was left), points the
// step's anchor at its target, and once the last step is left records that a
// tutorial was completed, so the sandbox's introduction is not offered again.
class Manager : public Games::Components::Component, public Util::Listener {
public:
    // What the manager shows through and what the scripts watch.
    struct Parts {
        Graphics::GUI::DHNoesis::Elements::TutorialNotification& notification;
        Graphics::GUI::DHNoesis::Tutorials& anchors;
        Util::ObjectRegistry& registry;
        // Where a completed tutorial is remembered ("tutorial_visible").
        Util::Config& config;
        Camera::Component* camera = nullptr;
        Controls::World* worldControls = nullptr;
    };

    // The play mode's: the camera, the HUD's notification and the UI
    // manager's anchors from the registry (ObjectNotFound when one is missing).
    Manager(Controls::World& worldControls, Util::ObjectRegistry& registry);
    explicit Manager(const Parts& parts);
    ~Manager() override;

    // A name that matches no tutorial starts nothing and is reported.
    void start(const std::string& name);
    // Runs the given script in place of any running one.
    void start(std::unique_ptr<Tutorial> script);

    bool isCompleted() const { return completed; }
    Tutorial* getTutorial() const { return tutorial.get(); }

    void onNextClicked(const bool&);
    void onStepAdvanced(const bool&);
    void update(const Simulation::Data::TimeElapsed& time) override;

private:
    static Parts lookUp(Controls::World& worldControls, Util::ObjectRegistry& registry);
    void drop();
    void finish();
    void showStep();
    void showAnchor(const TutorialStep& step);

    Parts parts;
    std::unique_ptr<Tutorial> tutorial;
    bool completed = false;
    // Nothing shows before a tutorial starts.
    Util::Time delay = Util::Time::fromRealDays(999);
    // The step whose content the notification holds; the text and picture are
    // set once a step, the rest every frame.
    std::optional<std::int32_t> shownStep;
};

} // namespace Games::Components::Tutorials
