#pragma once

#include "Games/Components/Tutorials/TutorialStep.h"
#include "Graphics/GUI/Updatable.h"
#include "Util/Signal.h"

#include <cstdint>
#include <vector>

namespace Games::Components::Tutorials {

// A script of steps. Each script's constructor fills the steps and connects
// the handlers that end them; everything a tutorial does happens in those
// handlers, which end with the tutorial.
class Tutorial : public Util::Listener, public Games::Updatable {
public:
    ~Tutorial() override;

    // Leaves the current step; after the last one the tutorial is finished
    // and the step counter is back at 0.
    void advance();
    // Leaves the step once its progress reaches 1 (summed in single precision).
    void addProgress(float amount);
    // Keeps the frame's time for the steps that ask for something held.
    void update(const Simulation::Data::TimeElapsed& time) override;

    const std::vector<TutorialStep>& getSteps() const { return steps; }
    const TutorialStep& currentStep() const { return steps.at(static_cast<size_t>(current)); }
    std::int32_t getCurrent() const { return current; }
    bool isFinished() const { return finished; }
    float getProgress() const { return progress; }

    Util::Signal<bool> stepAdvanced;

protected:
    // The handlers' two actions, taken only while the given step is current.
    void advanceAt(std::int32_t step);
    void progressAt(std::int32_t step, float amount);
    // For what is done frame after frame (a key or button held, a drag): the
    // step ends after `seconds` of it, however fast the frames come. Each
    // frame counts once, with its own time.
    void heldAt(std::int32_t step, float seconds);

    std::vector<TutorialStep> steps;
    std::int32_t current = 0;
    bool finished = false;
    float progress = 0.0f;

private:
    // A frame that stalled (a save, a load) counts as no more than this.
    static constexpr double longestFrame = 0.5;
    double frameSeconds = 1.0 / 60.0;
    std::uint64_t frame = 0;
    std::uint64_t heldFrame = ~std::uint64_t(0);
};

} // namespace Games::Components::Tutorials
