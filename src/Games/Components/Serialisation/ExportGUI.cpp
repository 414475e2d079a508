#include "Games/Components/Serialisation/ExportGUI.h"

#include "Games/Components/Serialisation/Save/ExportPanel.h"
#include "Games/Runner.h"

namespace Games::Components::Serialisation {

ExportGUI::ExportGUI(Save::ExportPanel& panel) : panel(panel) {
    panel.cancelRequested.connect(*this, [this](const bool& value) { closeRequested.emit(value); });
    panel.exportRequested.connect(*this, [this](const bool&) { requestExport(); });
    panel.changeRequested.connect(*this, [this](const bool&) { chooseFolder(); });
}

void ExportGUI::markFinished() {
    finished = true;
    progress = 1.0f;
}

void ExportGUI::markFailed() { failed = true; }

void ExportGUI::requestExport() {
    fillOptions();
    exportRequested.emit(getOptions());
}

void ExportGUI::chooseFolder() {
    Games::Runner* runner = Games::Runner::get();
    if (!runner)
        return;
    runner->requestFolderDialog().connect(*this, [this](const std::optional<std::filesystem::path>& folder) {
        if (folder)
            panel.setFolder(*folder);
    });
}

} // namespace Games::Components::Serialisation
