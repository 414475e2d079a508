#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/Serialisation/ExportGUI.h"
#include "Games/Components/Serialisation/Load/GUIView.h"
#include "Games/Components/Serialisation/Load/LoadManager.h"
#include "Games/Components/Serialisation/Save/GUIView.h"
#include "Graphics/GUI/DHNoesis/InterfaceTemplate.h"
#include "Graphics/GUI/Interfaces/Alert.h"
#include "Simulation/Worlds/Serialisation/Extra.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Games {
class Controller;
}

namespace Graphics {
class Window;
}

namespace Graphics::GUI::DHNoesis {
class Manager;
}

namespace Simulation::Export {
class ExportContext;
}

namespace Simulation::Worlds {
class World;
}

namespace Games::Components::Serialisation {

// The main play mode's saving, loading and exporting: the save page (whose
// panels also hold the export options and progress), the load page and the
// three export screens, opened from the HUD sidebar. Each frame it shows the
// requested screen, and while one is open Escape closes it. Saves are written
// here; exports run one at a time, the world exports on a background task
// over a snapshot, the zoomable image on the main thread a step a frame.
// Failures reach the HUD's error pop-up (or, in a mode without one, an
// alert window of the manager's own) and the crash reporter.
class Manager : public Games::Components::Component, public Util::Listener {
public:
    enum class Screen : std::int32_t { None = 0, Save, Load, Minecraft, Heightmap, Image, ExportProgress };
    enum class ExportMode : std::int32_t { None = 0, Background, MainThread };

    // The component list is not used. Needs the UI manager, the world, the
    // window, the controller and the HUD in the registry.
    Manager(const ComponentList& components, Games::Controller& controller, Util::ObjectRegistry& registry);
    ~Manager() override;

    // Writes the world to "<saves>/<name>.dhs" and renames it after the
    // file; a name that would leave the saves folder is refused first.
    void save(const std::string& name);
    // Opens the save page, as the sidebar's save button does.
    void openSavePage();
    // The name the save page starts with, in place of the world's own.
    void offerSaveName(const std::string& name);
    // Tells the player (HUD pop-up) and the crash reporter, and closes the pages.
    void showError(const std::string& text);
    // A message in the HUD's pop-up that is no fault of the game: no report.
    void showNotice(const std::string& text);
    static constexpr const char* cancelText = "The export was cancelled. Nothing was written.";
    // Closes the open screen; true, so Escape stops here.
    bool close();
    void updateTree(const Simulation::Data::TimeElapsed& time) override;

    // "world" → "world_2", "world_2" → "world_3"; a number after the last "_"
    // that does not fit in 32 bits counts as none.
    static std::string nextVersionName(const std::string& name);
    // Throws when the name could reach outside the saves folder, hide the
    // file, or is longer than the file system can hold beside the temporary
    // file the save is written through.
    static void checkSaveName(const std::string& name);
    // What checkSaveName would refuse the name for, for the name box while the
    // player types; nothing for a good name, or an empty one not yet typed.
    static std::string saveNameProblem(const std::string& name);

    // Starts the named screen's export with its options, unless one runs.
    void exportTriggered(const std::string& name, const Simulation::Export::Options& options);
    void finishExport(bool failed);
    // Stops the running export; updateTree ends it once it has stopped.
    void cancelExport();

    Screen getScreen() const { return screen; }
    ExportMode getExportMode() const { return exportMode; }
    // "heightmap", "image" or "minecraft"; null for any other name.
    ExportGUI* exporter(const std::string& name) const;
    Save::GUIView* savePage() const { return savePageTemplate->page; }
    Load::GUIView* loadPage() const { return loadPageTemplate->page; }
    Load::LoadManager& loadList() { return *loadManager; }
    // Shows what the HUD's pop-up would when there is no pop-up to show it in.
    const Graphics::GUI::Interfaces::Alert& getAlert() const { return alert; }

    // Around an export: the play mode draws only this component meanwhile.
    Util::Signal<bool> exportStarted;
    Util::Signal<bool> exportFinished;
    // A save was written whole.
    Util::Signal<bool> saved;

private:
    void connectSidebar();
    void connectSavePanel();
    void loadClicked();
    void exportClicked(const std::string& name);
    void newVersion();
    void checkOverwrite(const std::string& name);
    void applyScreen();
    void showSavePanel(Save::GUIData& data) const;
    Simulation::Worlds::Serialisation::Extra makeExtra() const;
    bool pausedByPlayer() const;
    void makeExporters();
    void startBackgroundExport();
    void advanceExport(const Simulation::Data::TimeElapsed& time);
    // The HUD's pop-up, or the alert where the HUD has none; true when the
    // HUD showed it.
    bool tellPlayer(const std::string& text);

    Games::Controller& controller;
    Util::ObjectRegistry& registry;
    Graphics::GUI::DHNoesis::Manager& uiManager;
    std::map<std::string, std::unique_ptr<ExportGUI>> exporters;
    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<Save::GUIView>> savePageTemplate;
    Simulation::Worlds::World& world;
    ExportMode exportMode = ExportMode::None;
    ExportGUI* currentExporter = nullptr;
    // Destroyed after the task and its error: a manager that goes during a
    // background export waits for the task first.
    std::unique_ptr<Simulation::Export::ExportContext> exportContext;
    std::future<void> exportTask;
    // Written by the task; read once the task is complete.
    std::optional<std::string> exportError;
    // The player cancelled the running export.
    bool exportCancelled = false;
    Graphics::Window& window;
    std::recursive_mutex mutex;
    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<Load::GUIView>> loadPageTemplate;
    // Holds the Escape handler while a screen is open.
    std::unique_ptr<Util::Listener> escapeConnection;
    std::unique_ptr<Load::LoadManager> loadManager;
    Screen screen = Screen::None;
    // Hidden until a message needs it; "Close" hides it again.
    Graphics::GUI::Interfaces::Alert alert{"serialisation_alert"};
};

} // namespace Games::Components::Serialisation
