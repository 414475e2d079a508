#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"

#include <string>

namespace Games::Components::SettleScenario {

// One objective as the scenario works it out each frame.
struct ObjectiveStatus {
    bool achieved = false;
    // Plain text, such as "3 / 7"; empty where there is nothing to count.
    std::string progressText;
    // A "MISSION_TARGET_..." key.
    std::string explanationKey;
};

// One objective on the scenario panel ("ScenarioObjectiveGUIData").
class ObjectiveGUIData : public Noesis::Data {
public:
    explicit ObjectiveGUIData(const ObjectiveStatus& status);

    // Raises only the parts that changed.
    void update(const ObjectiveStatus& status);

    const std::string& getProgressText() const { return progressText; }
    const std::string& getProgressExplanation() const { return explanation.getValue(); }

    bool achieved = false;

private:
    std::string progressText;
    Graphics::GUI::DHNoesis::LocalisedString explanation;
};

} // namespace Games::Components::SettleScenario
