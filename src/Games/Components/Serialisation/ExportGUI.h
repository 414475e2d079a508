#pragma once

#include "Graphics/GUI/Interface.h"
#include "Simulation/Export/Exporter.h"
#include "Simulation/Export/Options.h"
#include "Util/Signal.h"

#include <filesystem>
#include <memory>

namespace Simulation::Worlds {
class World;
}

namespace Games::Components::Serialisation {

namespace Save {
class ExportPanel;
}

// One export screen: it turns its panel's values into the options of its
// exporter when the player presses export, lets the player pick the export
// folder, and answers the save manager, which runs the export. An export on
// the background task is made by createExporter; one that needs the GL
// context (runsOnMainThread) advances itself in the screen's update. An
// export whose output is there already is asked for only once the player
// has agreed to replace it.
class ExportGUI : public Graphics::GUI::Interface {
public:
    // Connects the panel's cancel, export and change commands.
    explicit ExportGUI(Save::ExportPanel& panel);

    virtual void markFinished();
    virtual bool runsOnMainThread() const { return false; }
    virtual std::unique_ptr<Simulation::Export::Exporter> createExporter() const { return nullptr; }
    virtual void startOnMainThread(Simulation::Worlds::World&) {}
    virtual void markFailed();

    // The options record the last export request carried.
    virtual const Simulation::Export::Options& getOptions() const = 0;

    // Fills the options from the panel and asks for the export, or first asks
    // the player whether to replace the output of an earlier export.
    void requestExport();
    // Where the export of the current options is written (a file or a folder).
    virtual std::filesystem::path outputPath() const = 0;

    float progress = 0.0f;
    bool finished = false;
    bool failed = false;
    // The export that ended took the place of an earlier one of its name.
    bool replacedEarlier = false;
    Util::Signal<Simulation::Export::Options> exportRequested;
    Util::Signal<bool> closeRequested;

protected:
    // Copies the panel's values into the options record.
    virtual void fillOptions() = 0;

private:
    void chooseFolder();
    void replaceEarlier();

    Save::ExportPanel& panel;
};

} // namespace Games::Components::Serialisation
