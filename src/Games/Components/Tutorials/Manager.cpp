/*
 * Drives one tutorial at a time from start to finish. The script advances on game signals or the
 * Next button, and its stepAdvanced signal makes the manager hide the anchors and begin a pause.
 * The update method counts that pause down, then shows the current step and refreshes it every
 * frame until the script reports itself finished. The manager owns the script, but the
 * notification and anchors are references that must outlive it.
 */
#include "Games/Components/Tutorials/Manager.h"

#include "Games/Components/Camera/Component.h"
#include "Games/Components/GameUI/Component.h"
#include "Games/Components/Tutorials/Scripts.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialNotification.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/GUI/DHNoesis/Tutorials.h"
#include "Util/Assert.h"
#include "Util/Config.h"

namespace Games::Components::Tutorials {

namespace {
constexpr double stepPauseMilliseconds = 1000.0;
} // namespace

Manager::Parts Manager::lookUp(Controls::World& worldControls, Util::ObjectRegistry& registry) {
    auto& camera = registry.get<Camera::Component>();
    auto* view = registry.get<GameUI::Component>().getView();
    if (!view)
        throw ObjectNotFound::withMessage("could not find tutorial notification");
    auto& notification = view->findTutorialNotification();
    auto& anchors = registry.get<Graphics::GUI::DHNoesis::Manager>().getTutorials();
    return {notification, anchors, registry, Util::Config::instance(), &camera, &worldControls};
}

Manager::Manager(Controls::World& worldControls, Util::ObjectRegistry& registry)
    : Manager(lookUp(worldControls, registry)) {}

Manager::Manager(const Parts& parts) : parts(parts) {
    parts.notification.nextClicked.connect(*this, [this](const bool& value) { onNextClicked(value); });
    parts.registry.add(this);
}

Manager::~Manager() {
    disconnectAll();
    drop();
}

void Manager::drop() {
    if (!tutorial)
        return;
    // The parent was given a raw pointer, so the script is unlinked before it is destroyed.
    // Without the shownStep reset below, a new tutorial's step 0 could pass for the old one's and
    // keep its text.
    removeChild(tutorial.get());
    tutorial.reset();
    shownStep.reset();
}

void Manager::start(const std::string& name) {
    // Dropping first means that an unknown name, or an owner missing while the script is made,
    // leaves no tutorial running.
    drop();
    auto script = makeTutorial(name, {parts.registry, parts.camera, parts.worldControls});
    if (!script) {
        DH_ASSERT(false, "invalid tutorial name");
        return;
    }
    start(std::move(script));
}

void Manager::start(std::unique_ptr<Tutorial> script) {
    drop();
    // A tutorial that was cut short takes its arrow with it.
    parts.anchors.hideAllAnchors();
    tutorial = std::move(script);
    tutorial->stepAdvanced.connect(*this, [this](const bool& value) { onStepAdvanced(value); });
    addChild(tutorial.get());
    // Zero skips the pause for the first step: the next update with a frame time above zero shows
    // it.
    delay = Util::Time::fromMilliseconds(0);
}

// The button shows only on steps that take it, so whatever step is current
// is the one it ends.
void Manager::onNextClicked(const bool&) {
    if (tutorial)
        tutorial->advance();
}

void Manager::onStepAdvanced(const bool&) {
    parts.notification.setFocusEngaged(false);
    parts.anchors.hideAllAnchors();
    delay = Util::Time::fromMilliseconds(stepPauseMilliseconds);
    shownStep.reset();
}

void Manager::update(const Simulation::Data::TimeElapsed& time) {
    if (!tutorial)
        return;
    // Tested before the countdown, so the end does not wait out a pause. Finishing destroys the
    // script, which is why it happens here and not in onStepAdvanced, while the script is still
    // emitting its signal.
    if (tutorial->isFinished()) {
        finish();
        return;
    }
    delay.milliseconds -= time.frame.milliseconds;
    // With 16 ms frames, the 1000 ms pause stands at 8 after 62 updates and at -8 after the 63rd,
    // which shows the step.
    if (delay.milliseconds >= 0)
        return;
    showStep();
}

void Manager::showStep() {
    const TutorialStep& step = tutorial->currentStep();
    parts.notification.setFocusEngaged(true);
    parts.notification.setProgress(tutorial->getProgress());
    if (shownStep != tutorial->getCurrent()) {
        parts.notification.setContent(step.textKey, step.image, !step.nextShown, !step.progressShown);
        shownStep = tutorial->getCurrent();
    }
    // Chosen afresh each frame, because panels can open or close while a step is showing.
    parts.anchors.hideAllAnchors();
    showAnchor(step);
}

// Each anchor sits inside the element it marks, so the last of the step's
// anchors whose element is on screen is the one nearest the target.
void Manager::showAnchor(const TutorialStep& step) {
    if (!step.anchors)
        return;
    Xaml::FrameworkElement* shown = nullptr;
    for (const auto& id : *step.anchors) {
        auto* anchor = parts.anchors.findAnchor(id);
        // The parent is tested because the anchor itself has just been hidden. With EDIT,
        // EDIT_MATERIAL and EDIT_LAVA, the mark moves inward as their elements appear; ids without
        // an anchor are skipped.
        auto* parent = anchor ? anchor->GetParent() : nullptr;
        if (parent && parent->GetIsVisible())
            shown = anchor;
    }
    if (shown)
        shown->SetVisibility(Xaml::Visibility::Visible);
}

void Manager::finish() {
    parts.config.setBool("tutorial_visible", false);
    drop();
    completed = true;
    parts.notification.setFocusEngaged(false);
    parts.anchors.hideAllAnchors();
}

} // namespace Games::Components::Tutorials
