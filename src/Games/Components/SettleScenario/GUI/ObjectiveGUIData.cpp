/*
 * Mirrors an objective's status into bindable properties. The scenario can pass a fresh status as
 * often as it likes: update compares the flag and the progress text with the stored ones and
 * raises just the differences.
 */
#include "Games/Components/SettleScenario/GUI/ObjectiveGUIData.h"

namespace Games::Components::SettleScenario {

// The initial status is copied without notifications, so the object is complete as soon as it is
// made.
ObjectiveGUIData::ObjectiveGUIData(const ObjectiveStatus& status)
    : achieved(status.achieved), progressText(status.progressText),
      explanation(status.explanationKey, "progress_explanation", *this) {
    Xaml::Reflection::RegisterType<ObjectiveGUIData>(
        "ScenarioObjectiveGUIData", [](Xaml::TypeClassBuilder<ObjectiveGUIData>& builder) {
            builder.AddProperty("achieved", &ObjectiveGUIData::achieved);
            builder.AddProperty("progress_text", &ObjectiveGUIData::getProgressText);
            builder.AddProperty("progress_explanation", &ObjectiveGUIData::getProgressExplanation);
        });
}

void ObjectiveGUIData::update(const ObjectiveStatus& status) {
    if (status.achieved != achieved) {
        achieved = status.achieved;
        OnPropertyChanged("achieved");
    }
    if (status.progressText != progressText) {
        progressText = status.progressText;
        OnPropertyChanged("progress_text");
    }
    // No notification is raised here: the string was given its property name and owner at
    // construction.
    explanation.setKey(status.explanationKey);
}

} // namespace Games::Components::SettleScenario
