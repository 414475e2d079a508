#pragma once

#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <array>

namespace Games::Components::GameUI {

// The temperature panel ("GUITemperatureData"): the mean temperature at the
// four map corners, their mean as the global mean, and the yearly variation.
// Every change goes straight to the world.
class TemperatureData : public Noesis::Data {
public:
    static constexpr double lowest = -32.0;
    static constexpr double highest = 48.0;

    explicit TemperatureData(Util::ObjectRegistry& registry);

    // Reads the world's corners and variation back; notifies nothing.
    void refresh();
    void setGlobalMean(double target);
    void setCorner(int index, double value);
    void setVariationAmount(double value);
    void setGlobalEditing(bool value);
    void setVariation(bool enabled);
    void pushToWorld();
    bool changeAllowed(double change);

    double getGlobalMean() const { return globalMean; }
    double getCorner(int index) const { return corners.at(index); }
    double getVariation() const { return variation; }
    bool getGlobalEditing() const { return globalEditing; }
    Xaml::DelegateCommand* getSliderEnter() const { return sliderEnter.GetPtr(); }
    Xaml::DelegateCommand* getSliderLeave() const { return sliderLeave.GetPtr(); }

    bool variance_enabled = true;
    Util::Signal<bool> globalEditingChanged;
    Util::Signal<bool> cornerTemperatureChanged;

private:
    // The corners a global change of this size can move to, by the
    // one-pass-at-a-time rule (clamped).
    std::array<double, 4> solveCorners(double target) const;
    void setCorner1(double v) { setCorner(0, v); }
    void setCorner2(double v) { setCorner(1, v); }
    void setCorner3(double v) { setCorner(2, v); }
    void setCorner4(double v) { setCorner(3, v); }
    double getCorner1() const { return corners[0]; }
    double getCorner2() const { return corners[1]; }
    double getCorner3() const { return corners[2]; }
    double getCorner4() const { return corners[3]; }

    double globalMean = 20.0;
    std::array<double, 4> corners{20.0, 20.0, 20.0, 20.0};
    double variation = 20.0;
    bool globalEditing = true;
    Util::ObjectRegistry& registry;
    Xaml::Ptr<Xaml::DelegateCommand> sliderEnter;
    Xaml::Ptr<Xaml::DelegateCommand> sliderLeave;
};

} // namespace Games::Components::GameUI
