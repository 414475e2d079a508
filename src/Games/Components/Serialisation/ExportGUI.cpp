#include "Games/Components/Serialisation/ExportGUI.h"

#include "Games/Components/Serialisation/Save/ExportPanel.h"
#include "Games/Runner.h"

namespace Games::Components::Serialisation {

ExportGUI::ExportGUI(Save::ExportPanel& panel) : panel(panel) {
    panel.cancelRequested.connect(*this, [this](const bool& value) { closeRequested.emit(value); });
    panel.exportRequested.connect(*this, [this](const bool&) { requestExport(); });
    panel.changeRequested.connect(*this, [this](const bool&) { chooseFolder(); });
    panel.replaceConfirmed.connect(*this, [this](const bool&) { replaceEarlier(); });
}

void ExportGUI::markFinished() {
    finished = true;
    progress = 1.0f;
}

void ExportGUI::markFailed() { failed = true; }

void ExportGUI::requestExport() {
    fillOptions();
    // A folder that cannot be looked into holds nothing to lose; the export
    // itself then says what is wrong with it.
    // A name left empty points at the folder itself, which is no export.
    std::error_code unreadable;
    const std::filesystem::path output = outputPath();
    if (!output.filename().empty() && std::filesystem::exists(output, unreadable)) {
        panel.setReplaceQuestionVisible(true);
        return;
    }
    exportRequested.emit(getOptions());
}

void ExportGUI::replaceEarlier() {
    panel.setReplaceQuestionVisible(false);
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
