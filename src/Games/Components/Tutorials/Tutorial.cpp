#include "Games/Components/Tutorials/Tutorial.h"

#include <algorithm>

namespace Games::Components::Tutorials {

Tutorial::~Tutorial() { disconnectAll(); }

void Tutorial::advance() {
    if (current >= 0 && current < static_cast<std::int32_t>(steps.size()) && currentStep().onLeave)
        currentStep().onLeave();
    stepAdvanced.emit(true);
    ++current;
    progress = 0.0f;
    if (current >= static_cast<std::int32_t>(steps.size())) {
        finished = true;
        current = 0;
    }
}

void Tutorial::addProgress(float amount) {
    progress += amount;
    if (progress >= 1.0f)
        advance();
}

// A finished tutorial waits for the manager to end it: its counter is back
// at 0, and the first step's event must not run it again meanwhile.
void Tutorial::advanceAt(std::int32_t step) {
    if (!finished && current == step)
        advance();
}

void Tutorial::progressAt(std::int32_t step, float amount) {
    if (!finished && current == step)
        addProgress(amount);
}

void Tutorial::update(const Simulation::Data::TimeElapsed& time) {
    frameSeconds = std::clamp(time.frame.seconds(), 0.0, longestFrame);
    ++frame;
}

void Tutorial::heldAt(std::int32_t step, float seconds) {
    if (finished || current != step || heldFrame == frame)
        return;
    heldFrame = frame;
    addProgress(float(frameSeconds / double(seconds)));
}

} // namespace Games::Components::Tutorials
