/*
 * Holds the state behind the export progress panel and turns its one button into a signal. The
 * setters announce only real changes, so they can be called every frame, and the button command
 * emits finishRequested whether or not the export is done, leaving the listener to decide what the
 * click means.
 */
#include "Games/Components/Serialisation/Save/ExportData.h"

#include "Games/Components/Serialisation/Save/Announce.h"

namespace Games::Components::Serialisation::Save {

ExportData::ExportData() : finishCommand(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<ExportData>("ExportData", [](Xaml::TypeClassBuilder<ExportData>& builder) {
        builder.AddProperty("progress", &ExportData::getProgress);
        builder.AddProperty("finished", &ExportData::isFinished);
        builder.AddProperty("running", &ExportData::isRunning);
        builder.AddProperty("visible", &ExportData::isVisible);
        builder.AddProperty("replaced", &ExportData::isReplaced);
        builder.AddProperty("finish_command", &ExportData::getFinishCommand);
    });
    finishCommand->SetExecuteFunc([this](const Xaml::Value&) { finishRequested.emit(true); });
}

void ExportData::setProgress(float value) {
    // The finished flag is looked at only when the fraction changed. Going from 0.5 to 1 announces
    // all three properties, from 0.5 to 0.6 just "progress", and from 1 back to 0 all three again,
    // which readies the panel for another export.
    if (announceChange(*this, progress, value, "progress") && announceChange(*this, finished, value == 1.0f, "finished"))
        OnPropertyChanged("running");
}

void ExportData::setReplaced(bool value) {
    announceChange(*this, replaced, value, "replaced");
}

void ExportData::setVisible(bool value) {
    announceChange(*this, visible, value, "visible");
}

} // namespace Games::Components::Serialisation::Save
