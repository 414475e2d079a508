/*
 * Keeps the panel's copy of the four corner temperatures, their mean and the yearly variation, and
 * carries edits to the world. A change to the mean or a corner is first offered to the scenario
 * through changeAllowed; once accepted, it is stored, notified to the bindings, pushed to the
 * world and signalled. The world and the scenario are looked up in the registry at each use, so
 * neither is held between calls. Since refresh notifies nothing, bindings learn of values it read
 * only when something else raises the change.
 */
#include "Games/Components/GameUI/TemperatureData.h"

#include "Games/Components/GameUI/CornerMarker.h"
#include "Games/Components/GameUI/TemperatureCharge.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace Games::Components::GameUI {

namespace {

double meanOf(const std::array<double, 4>& corners) {
    return (corners[0] + corners[1] + corners[2] + corners[3]) / 4.0;
}

// The corner a slider passes as its command's parameter; nothing for any
// text that is not a whole decimal number.
std::optional<int> cornerOf(const Xaml::Value& parameter) {
    const Xaml::Value value = Xaml::unbox(parameter);
    const auto* text = std::get_if<std::string>(&value);
    if (!text)
        return std::nullopt;
    int corner = 0;
    // Parsing must use up the whole text: "3" gives 3, while "3.5" stops at the dot and empty text
    // fails, so both yield nothing. "-1" parses, so the result is not yet a checked corner index.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), corner);
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return corner;
}

} // namespace

TemperatureData::TemperatureData(Util::ObjectRegistry& registry)
    : registry(registry), sliderEnter(Xaml::MakePtr<Xaml::DelegateCommand>()),
      sliderLeave(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<TemperatureData>(
        "GUITemperatureData", [](Xaml::TypeClassBuilder<TemperatureData>& builder) {
            builder.AddProperty("variation", &TemperatureData::getVariation, &TemperatureData::setVariationAmount);
            builder.AddProperty("global_mean", &TemperatureData::getGlobalMean, &TemperatureData::setGlobalMean);
            builder.AddProperty("corner1_mean", &TemperatureData::getCorner1, &TemperatureData::setCorner1);
            builder.AddProperty("corner2_mean", &TemperatureData::getCorner2, &TemperatureData::setCorner2);
            builder.AddProperty("corner3_mean", &TemperatureData::getCorner3, &TemperatureData::setCorner3);
            builder.AddProperty("corner4_mean", &TemperatureData::getCorner4, &TemperatureData::setCorner4);
            builder.AddProperty("global_editing", &TemperatureData::getGlobalEditing,
                                &TemperatureData::setGlobalEditing);
            builder.AddProperty("SliderMouseEnterCommand", &TemperatureData::getSliderEnter);
            builder.AddProperty("SliderMouseLeaveCommand", &TemperatureData::getSliderLeave);
            // Bound as a plain field, so code that changes it has to go through setVariation for
            // the page to be notified.
            builder.AddProperty("variance_enabled", &TemperatureData::variance_enabled);
        });
    sliderEnter->SetExecuteFunc([this](const Xaml::Value& parameter) {
        auto* marker = this->registry.find<CornerMarker>();
        if (const auto corner = cornerOf(parameter); marker && corner)
            marker->showPole(*corner);
    });
    sliderLeave->SetExecuteFunc([this](const Xaml::Value& parameter) {
        auto* marker = this->registry.find<CornerMarker>();
        // The number itself is not needed to hide the pole, but a parameter that names no corner
        // is ignored, as on entering.
        if (marker && cornerOf(parameter))
            marker->hidePole();
    });
}

void TemperatureData::refresh() {
    auto* world = registry.find<Simulation::Worlds::World>();
    DH_ASSERT(world != nullptr, "could not find world");
    if (!world)
        return;
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i] = world->config.sealevelMeanTemperatureCelsiusPoints[i];
    // The mean is derived from the corners, so it is recomputed whenever they are replaced.
    globalMean = meanOf(corners);
    variation = world->config.annualTemperatureVariationCelsius;
}

// Moves the corners towards the target in passes, sharing the remaining difference among those not
// yet at the limit. With four corners at 20 and a target of 24, the first pass adds 1 to each and
// the second 0.75, giving 21.75. The remainder shrinks by a quarter per pass and the loop ends
// within 0.01, here after 21 passes. Works on a copy, so the caller can still refuse the result.
std::array<double, 4> TemperatureData::solveCorners(double target) const {
    std::array<double, 4> moved = corners;
    double mean = globalMean;
    while (std::abs(target - mean) > 0.01) {
        const double diff = target - mean;
        const auto movable = [diff](double corner) { return diff > 0 ? corner < highest : corner > lowest; };
        const auto count = std::count_if(moved.begin(), moved.end(), movable);
        // All corners are at the limit, as with a target of 60 once they reach 48. The mean can
        // get no closer, so the loop would never end without this.
        if (count == 0)
            break;
        for (double& corner : moved)
            if (movable(corner))
                corner = std::clamp(corner + diff / static_cast<double>(count), lowest, highest);
        mean = meanOf(moved);
    }
    return moved;
}

void TemperatureData::setGlobalMean(double target) {
    // The price is asked for what the clamped corners will really change.
    const std::array<double, 4> moved = target == globalMean ? corners : solveCorners(target);
    // Nothing has been stored yet, so a refusal needs no rollback. An unchanged target asks for a
    // change of the mean of the same corners, then skips the store but still emits the signal.
    if (!changeAllowed(meanOf(moved) - globalMean))
        return;
    if (target != globalMean) {
        corners = moved;
        // Takes the mean actually reached, not the target: asking for 60 leaves 48 here, in step
        // with the corners.
        globalMean = meanOf(corners);
        for (const char* name : {"global_mean", "corner1_mean", "corner2_mean", "corner3_mean", "corner4_mean"})
            OnPropertyChanged(name);
        pushToWorld();
    }
    cornerTemperatureChanged.emit(true);
}

// Stores the corner first to learn the new mean, then restores both values if the change is
// refused. The price depends on the mean, so raising one corner from 20 to 28 with the others at
// 20 asks for a change of 2, not 8.
void TemperatureData::setCorner(int index, double value) {
    if (index < 0 || index >= static_cast<int>(corners.size()))
        return;
    const double oldCorner = corners[index], oldMean = globalMean;
    corners[index] = value;
    globalMean = meanOf(corners);
    if (!changeAllowed(globalMean - oldMean)) {
        corners[index] = oldCorner;
        globalMean = oldMean;
        return;
    }
    // Indexes count from 0 but property names from 1, so index 0 notifies "corner1_mean".
    OnPropertyChanged("corner" + std::to_string(index + 1) + "_mean");
    OnPropertyChanged("global_mean");
    pushToWorld();
    cornerTemperatureChanged.emit(true);
}

void TemperatureData::setVariationAmount(double value) {
    variation = value;
    OnPropertyChanged("variation");
    auto* world = registry.find<Simulation::Worlds::World>();
    DH_ASSERT(world != nullptr, "could not find world");
    if (!world)
        return;
    Simulation::Worlds::TemperatureSettings record;
    // The record carries both settings, so the corners are copied from the world to leave them as
    // they are. No charge is asked for the variation.
    record.sealevelMeanTemperatureCelsiusPoints = world->config.sealevelMeanTemperatureCelsiusPoints;
    record.annualTemperatureVariationCelsius = static_cast<float>(value);
    world->setTemperature(record);
}

void TemperatureData::setGlobalEditing(bool value) {
    globalEditing = value;
    OnPropertyChanged("global_editing");
    // The signal carries true whichever way the flag went; listeners have to read the flag itself.
    globalEditingChanged.emit(true);
}

void TemperatureData::setVariation(bool enabled) {
    if (enabled == variance_enabled)
        return;
    variance_enabled = enabled;
    OnPropertyChanged("variance_enabled");
}

void TemperatureData::pushToWorld() {
    auto* world = registry.find<Simulation::Worlds::World>();
    DH_ASSERT(world != nullptr, "could not find world");
    if (!world)
        return;
    Simulation::Worlds::TemperatureSettings record;
    for (size_t i = 0; i < corners.size(); ++i)
        record.sealevelMeanTemperatureCelsiusPoints[i] = static_cast<float>(corners[i]);
    // Taken from the world rather than from the panel's field, so pushing corners never changes
    // the yearly variation.
    record.annualTemperatureVariationCelsius = world->config.annualTemperatureVariationCelsius;
    world->setTemperature(record);
}

// Asking also charges, so this must be called once per change and not as a mere test. The change
// is signed: cooling passes a negative number.
bool TemperatureData::changeAllowed(double change) {
    auto* scenario = registry.find<TemperatureCharge>();
    return !scenario || scenario->chargeTemperatureChange(change);
}

} // namespace Games::Components::GameUI
