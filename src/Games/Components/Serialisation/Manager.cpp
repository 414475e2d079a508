/*
 * Runs the save, load and export screens from one `screen` value: signal handlers set it,
 * updateTree turns it into visible pages and then moves a running export on. Saving checks the
 * name, records the world and writes it; loading is left to the LoadManager. An export runs on the
 * main thread, stepped by updateTree, or on a worker with a snapshot, and both ways end in
 * finishExport. Methods holding the mutex call others that lock it again, so it must be one its
 * owner can relock.
 */
#include "Games/Components/Serialisation/Manager.h"

#include "Games/Components/Camera/Component.h"
#include "Games/Components/GameUI/Component.h"
#include "Games/Components/GameUI/Toolbar.h"
#include "Games/Components/Serialisation/SceneSource.h"
#include "Games/Components/Serialisation/Save/HeightmapExport.h"
#include "Games/Components/Serialisation/Save/ImageExport.h"
#include "Games/Components/Serialisation/Save/MinecraftExport.h"
#include "Games/Controller.h"
#include "Platform/Files/AtomicFile.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/Window.h"
#include "Simulation/Export/ExportContext.h"
#include "Simulation/Export/WorldData.h"
#include "Simulation/Worlds/Serialisation/Exception.h"
#include "Simulation/Worlds/Serialisation/FileStem.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Performance/ThreadRegistration.h"
#include "Util/Sentry.h"

#include <fmt/format.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Games::Components::Serialisation {

namespace {

// Pages start hidden and cover the window; applyScreen shows them later. A page whose XAML gave no
// root is refused here, before anything uses it.
template <typename View>
std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<View>>
makePage(Graphics::GUI::DHNoesis::Manager& uiManager, const std::string& xamlPath, Util::ObjectRegistry& registry) {
    auto page = std::make_unique<Graphics::GUI::DHNoesis::InterfaceTemplate<View>>(uiManager, xamlPath, registry);
    DH_REQUIRE(page->page != nullptr, "a page of the save screens did not load");
    page->coverWindow();
    page->visible = false;
    return page;
}

// Every export is written beside its place and moved in only when whole, so
// an export that did not finish has written nothing.
std::string failureText(const std::string& what) {
    return fmt::format("Could not export:\n {}\nNothing was written.", what);
}

constexpr const char* saveExtension = ".dhs";

// The extension is appended, not swapped in, so "v1.2" becomes "v1.2.dhs". Saving and the
// overwrite check both use this path and so mean the same file.
std::filesystem::path savePath(const std::string& name) {
    return Util::Config::savesPath() / (name + saveExtension);
}

} // namespace

Manager::Manager(const ComponentList&, Games::Controller& controller, Util::ObjectRegistry& registry)
    : controller(controller), registry(registry), uiManager(registry.get<Graphics::GUI::DHNoesis::Manager>()),
      world(registry.get<Simulation::Worlds::World>()), window(registry.get<Graphics::Window>()) {
    connectSidebar();
    savePageTemplate = makePage<Save::GUIView>(uiManager, "widgets/save/Page.xaml", registry);
    // Before the name is watched: the world's own name needs no overwrite warning.
    savePage()->getData().save().setFilename(world.config.name);
    connectSavePanel();
    addChild(savePageTemplate.get());

    loadPageTemplate = makePage<Load::GUIView>(uiManager, "widgets/load/Page.xaml", registry);
    addChild(loadPageTemplate.get());
    Load::GUIData& loadData = loadPage()->getData();
    loadData.backRequested.connect(*this, [this](const bool&) {
        std::lock_guard lock(mutex);
        screen = Screen::None;
    });

    // Made after the load page, since it keeps a reference to that page's data and connects to its
    // signals.
    loadManager = std::make_unique<Load::LoadManager>(registry, loadData, Util::Config::savesPath());
    addChild(loadManager.get());
    makeExporters();
    alert.setVisible(false);
    addChild(&alert);
}

Manager::~Manager() {
    // The task writes the error and asks the screen for its exporter.
    if (exportTask.valid())
        exportTask.wait();
    disconnectAll();
    escapeConnection.reset();
    // The tree was given plain pointers, so the children are taken out while the members that own
    // them still exist.
    removeChild(&alert);
    for (const auto& [name, exportScreen] : exporters)
        removeChild(exportScreen.get());
    removeChild(loadManager.get());
    removeChild(loadPageTemplate.get());
    removeChild(savePageTemplate.get());
}

// Without a sidebar nothing is connected, and the pages can then be opened only by calling
// openSavePage and its siblings directly.
void Manager::connectSidebar() {
    GameUI::Sidebar* sidebar = registry.get<GameUI::Component>().sidebar();
    if (!sidebar) {
        DH_ASSERT(false, "the HUD has no sidebar to open the save screens");
        return;
    }
    sidebar->saveClicked.connect(*this, [this](const bool&) { openSavePage(); });
    sidebar->loadClicked.connect(*this, [this](const bool&) { loadClicked(); });
    sidebar->exportClicked.connect(*this, [this](const std::string& name) { exportClicked(name); });
}

void Manager::connectSavePanel() {
    Save::GUIData& data = savePage()->getData();
    Save::SaveData& panel = data.save();
    panel.cancelRequested.connect(*this, [this](const bool&) {
        std::lock_guard lock(mutex);
        screen = Screen::None;
    });
    panel.saveRequested.connect(*this, [this](const bool&) { save(savePage()->getData().save().filename()); });
    panel.newVersionRequested.connect(*this, [this](const bool&) { newVersion(); });
    panel.filenameChanged.connect(*this, [this](const std::string& name) { checkOverwrite(name); });
    // The same button serves a running and a finished export: close cancels the first, while for
    // the second cancelExport finds no export and returns.
    data.exportProgress().finishRequested.connect(*this, [this](const bool&) { close(); });
}

void Manager::openSavePage() {
    std::lock_guard lock(mutex);
    screen = Screen::Save;
}

// Setting the name can lead through filenameChanged to checkOverwrite, which locks the mutex a
// second time on this thread.
void Manager::offerSaveName(const std::string& name) {
    std::lock_guard lock(mutex);
    savePage()->getData().save().setFilename(name);
}

void Manager::loadClicked() {
    std::lock_guard lock(mutex);
    screen = Screen::Load;
    // Listed afresh on each opening, so saves written since then appear; the new list also clears
    // the earlier selection.
    loadManager->refresh();
}

// A name that matches none of the three leaves the current screen as it is.
void Manager::exportClicked(const std::string& name) {
    std::lock_guard lock(mutex);
    if (name == "minecraft")
        screen = Screen::Minecraft;
    else if (name == "heightmap")
        screen = Screen::Heightmap;
    else if (name == "image")
        screen = Screen::Image;
}

// Counts up the number after the last underscore, or adds "_2" when there is no positive one:
// "Isle" gives "Isle_2", "Isle_2" gives "Isle_3", "Isle_07" gives "Isle_8", "Isle_3b" gives
// "Isle_4" and "Isle_b" gives "Isle_b_2".
std::string Manager::nextVersionName(const std::string& name) {
    const size_t underscore = name.rfind('_');
    if (underscore == std::string::npos || underscore + 1 == name.size())
        return name + "_2";
    // A decimal number as the C library reads one: leading blanks, one sign,
    // digits up to the first other character, none read as 0.
    size_t at = underscore + 1;
    while (at < name.size() && std::isspace(static_cast<unsigned char>(name[at])))
        ++at;
    bool negative = false;
    if (at < name.size() && (name[at] == '+' || name[at] == '-'))
        negative = name[at++] == '-';
    std::int64_t number = 0;
    for (; at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])); ++at) {
        number = number * 10 + (name[at] - '0');
        // Checked after each digit, so a long run of digits cannot overflow the 64-bit number. The
        // bound is one above the 32-bit maximum because -2147483648 is still in range; the same
        // digits without a minus are turned away below.
        if (number > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return name + "_2";
    }
    if (negative)
        number = -number;
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        return name + "_2";
    // The sum is made in 64 bits, so "Isle_2147483647" becomes "Isle_2147483648". That number is
    // out of range the next time and gives "Isle_2147483648_2".
    if (number > 0)
        return fmt::format("{}_{}", name.substr(0, underscore), number + 1);
    return name + "_2";
}

void Manager::newVersion() {
    std::lock_guard lock(mutex);
    Save::SaveData& panel = savePage()->getData().save();
    panel.setFilename(nextVersionName(panel.filename()));
    panel.setOverwriteWarningVisible(false);
}

// A refused name is not looked up on disk and shows its problem instead of the warning. The error
// code keeps a failed lookup from throwing; no warning is shown then.
void Manager::checkOverwrite(const std::string& name) {
    std::lock_guard lock(mutex);
    Save::SaveData& panel = savePage()->getData().save();
    const std::string problem = saveNameProblem(name);
    panel.setNameProblem(problem);
    std::error_code failed;
    const bool exists = problem.empty() && std::filesystem::exists(savePath(name), failed);
    panel.setOverwriteWarningVisible(exists && !failed);
}

void Manager::checkSaveName(const std::string& name) {
    Simulation::Worlds::Serialisation::checkFileStem(name, "save name");
    // A leading dot would hide the save from the player's file browser and
    // from nothing else.
    if (name.front() == '.')
        throw Simulation::Worlds::Serialisation::Exception(
            fmt::format("The save name \"{}\" starts with a dot", name));
    // The extension's four bytes count towards the file name's limit: were that limit 255, a name
    // could take 251. The size is in bytes, not letters.
    const size_t longest = Files::longestTargetName() - std::strlen(saveExtension);
    if (name.size() > longest)
        throw Simulation::Worlds::Serialisation::Exception(
            fmt::format("The save name is too long: it takes {} bytes and the disk holds names of up to {} (letters "
                        "beyond A to Z take two to four bytes each). Choose a shorter name.",
                        name.size(), longest));
}

// An empty field is not reported as a problem while the player types; save still passes the name
// through checkSaveName.
std::string Manager::saveNameProblem(const std::string& name) {
    if (name.empty())
        return "";
    try {
        checkSaveName(name);
    } catch (const std::exception& refused) {
        return refused.what();
    }
    return "";
}

// The player's own pause: a menu or the view may hold the world still while
// it is saved, and that hold is no part of the world.
bool Manager::pausedByPlayer() const {
    // Either the HUD, its view or its toolbar may be absent; the world's own pause state is the
    // answer then.
    if (const auto* hud = registry.find<GameUI::Component>(); hud && hud->getView())
        if (const auto* toolbar = hud->getView()->getData().getToolbar())
            return toolbar->isPausedByPlayer();
    return world.isPaused();
}

// Collects what a save holds beside the world: the camera's view points, left at their default
// when there is no camera, and the thumbnail. LoadManager hands the view points back to the game.
Simulation::Worlds::Serialisation::Extra Manager::makeExtra() const {
    Simulation::Worlds::Serialisation::Extra extra;
    if (const auto* camera = registry.find<Camera::Component>())
        extra.cameraViewPoints = camera->getViewPoints();
    Simulation::Worlds::Serialisation::captureThumbnail(extra, registry.find<SceneSource>());
    return extra;
}

void Manager::save(const std::string& name) {
    std::lock_guard lock(mutex);
    try {
        checkSaveName(name);
        const std::filesystem::path path = savePath(name);
        // Set before the world is recorded, so the record is taken from a world that already bears
        // the new name.
        world.config.name = path.stem().string();
        auto record = Simulation::Worlds::Serialisation::SaveData::fromWorld(world);
        // Replaces the recorded state with the player's own choice, so a pause that merely came
        // from an open menu is not loaded back.
        record.paused = pausedByPlayer();
        auto file = Simulation::Worlds::Serialisation::SaveFile::setData(std::move(record));
        file.extra = makeExtra();
        file.path = path;
        file.write();
        // Reached only when write has returned without throwing, so `saved` is not emitted for a
        // failed save.
        screen = Screen::None;
        saved.emit(true);
    } catch (const std::exception& error) {
        DH_ASSERT(false, fmt::format("save failed {}", error.what()));
        showError(fmt::format("Saving world failed:\n{}", error.what()));
    }
}

// For news that is no failure: unlike showError it reports nothing to Sentry and leaves the screen
// alone.
void Manager::showNotice(const std::string& text) {
    std::lock_guard lock(mutex);
    tellPlayer(text);
}

void Manager::showError(const std::string& text) {
    std::lock_guard lock(mutex);
    Util::Sentry::instance().captureException("serialisation_error", text);
    screen = Screen::None;
    // The player is told first and the missing HUD asserted afterwards, so the text is on its way
    // whatever the assertion does.
    const bool onTheHud = tellPlayer(text);
    DH_ASSERT(onTheHud, "error data not found");
}

bool Manager::tellPlayer(const std::string& text) {
    if (GameUI::GameGUIView* hud = registry.get<GameUI::Component>().getView()) {
        hud->showError(text);
        return true;
    }
    // A failure the player is never told of looks like a success.
    alert.message = text;
    alert.setVisible(true);
    return false;
}

bool Manager::close() {
    std::lock_guard lock(mutex);
    // Has to look at the screen before it is cleared. Cancelling does not wait for the export; a
    // later updateTree finds its end.
    if (screen == Screen::ExportProgress)
        cancelExport();
    screen = Screen::None;
    escapeConnection.reset();
    return true;
}

void Manager::showSavePanel(Save::GUIData& data) const {
    switch (screen) {
    case Screen::Save: data.showSave(); break;
    case Screen::Minecraft: data.showMinecraft(); break;
    case Screen::Heightmap: data.showHeightmap(); break;
    case Screen::Image: data.showImage(); break;
    case Screen::ExportProgress: data.showExport(); break;
    default: break;
    }
}

// Brings the pages in line with `screen`. The handlers merely store a value, so visibility changes
// happen here, during the update.
void Manager::applyScreen() {
    if (screen == Screen::None) {
        savePageTemplate->visible = false;
        loadPageTemplate->visible = false;
        escapeConnection.reset();
        return;
    }
    const bool load = screen == Screen::Load;
    savePageTemplate->visible = !load;
    loadPageTemplate->visible = load;
    if (!load)
        showSavePanel(savePage()->getData());
    // Connected once per opening: the check keeps repeated updates from stacking handlers, and
    // dropping the listener on None hands Escape back to the game.
    if (!escapeConnection) {
        escapeConnection = std::make_unique<Util::Listener>();
        window.getInput().escape.connect(*escapeConnection, [this](const bool&) { return close(); });
    }
}

void Manager::updateTree(const Simulation::Data::TimeElapsed& time) {
    std::lock_guard lock(mutex);
    applyScreen();
    advanceExport(time);
}

void Manager::makeExporters() {
    Save::GUIData& data = savePage()->getData();
    exporters["minecraft"] = std::make_unique<Save::MinecraftExport>(data.minecraft());
    exporters["heightmap"] = std::make_unique<Save::HeightmapExport>(data.heightmap());
    exporters["image"] = std::make_unique<Save::ImageExport>(registry, data.image());
    for (const auto& [name, exportScreen] : exporters) {
        addChild(exportScreen.get());
        exportScreen->setVisible(false);
        // The name is copied into the handler, which outlives the loop. It is the same key
        // exportTriggered looks up.
        exportScreen->exportRequested.connect(
            *this, [this, name = name](const Simulation::Export::Options& options) { exportTriggered(name, options); });
        exportScreen->closeRequested.connect(*this, [this](const bool&) {
            std::lock_guard lock(mutex);
            screen = Screen::None;
        });
    }
}

ExportGUI* Manager::exporter(const std::string& name) const {
    const auto found = exporters.find(name);
    return found == exporters.end() ? nullptr : found->second.get();
}

void Manager::exportTriggered(const std::string& name, const Simulation::Export::Options& options) {
    std::lock_guard lock(mutex);
    // One export at a time: currentExporter, the context and the task are single slots, and a
    // request during a running export is ignored.
    if (exportMode != ExportMode::None)
        return;
    currentExporter = exporter(name);
    if (!currentExporter) {
        DH_ASSERT(false, fmt::format("missing exporter: {}", name));
        return;
    }
    if (!currentExporter->runsOnMainThread()) {
        try {
            // The snapshot is made on this thread, so the worker reads the copy and not the live
            // world.
            exportContext = std::make_unique<Simulation::Export::ExportContext>(
                Simulation::Export::WorldData::create(world), &options);
        } catch (const std::exception& error) {
            // No snapshot, no export: the slot stays free.
            currentExporter = nullptr;
            showError(failureText(error.what()));
            return;
        }
        startBackgroundExport();
    } else {
        // Set before the start, so finishExport in the handler below clears a mode that was really
        // entered. After a failed start it is None again and the progress page is not opened.
        exportMode = ExportMode::MainThread;
        exportCancelled = false;
        try {
            currentExporter->startOnMainThread(world);
            exportStarted.emit(true);
        } catch (const std::exception& error) {
            finishExport(true);
            showError(failureText(error.what()));
        }
    }
    if (exportMode != ExportMode::None) {
        // The panel may still show the end of the last export.
        savePage()->getData().exportProgress().setProgress(0.0f);
        savePage()->getData().exportProgress().setReplaced(false);
        screen = Screen::ExportProgress;
    }
}

void Manager::startBackgroundExport() {
    // The worker gets plain pointers to the exporter and the context, so both must outlive it.
    // finishExport collects the task before it drops the context, and the destructor waits for it.
    exportTask = std::async(std::launch::async, [this, exportScreen = currentExporter, context = exportContext.get()] {
        Util::Performance::ThreadRegistration registration("exporter");
        try {
            const auto made = exportScreen->createExporter();
            DH_REQUIRE(made != nullptr, "the export screen made no exporter");
            made->exportWorld(*context);
        } catch (const std::exception& error) {
            // The exception is turned into text here and left for advanceExport, so the player is
            // told from the update and not from this thread.
            exportError = failureText(error.what());
        }
    });
    exportMode = ExportMode::Background;
    exportCancelled = false;
}

void Manager::finishExport(bool failed) {
    std::lock_guard lock(mutex);
    // A cancel that came after the output was in place stopped nothing.
    const bool cancelled = exportCancelled && !(exportContext && exportContext->isWritten());
    if (currentExporter) {
        if (failed || exportCancelled) {
            currentExporter->markFailed();
            screen = Screen::None;
        } else {
            // The exporter's own flag or the context's can report it, so both are asked, the
            // context while it still exists.
            const bool replaced = currentExporter->replacedEarlier ||
                                  (exportContext && exportContext->replacedEarlier());
            currentExporter->markFinished();
            savePage()->getData().exportProgress().setReplaced(replaced);
            savePage()->getData().exportProgress().setProgress(1.0f);
        }
    }
    exportMode = ExportMode::None;
    currentExporter = nullptr;
    // Waits for the worker if it is still running and empties the future, so the context it points
    // to can go next.
    if (exportTask.valid())
        exportTask.get();
    exportContext.reset();
    exportError.reset();
    exportCancelled = false;
    // Emitted for success, failure and cancel alike, after the state is cleared, so a listener
    // finds the slot free.
    exportFinished.emit(true);
    if (cancelled)
        showNotice(cancelText);
}

// Only asks for the end: the mode stays set, and new requests are refused, until advanceExport
// sees the export over and calls finishExport.
void Manager::cancelExport() {
    std::lock_guard lock(mutex);
    if (exportMode == ExportMode::None)
        return;
    if (exportMode == ExportMode::Background && exportContext)
        exportContext->cancel();
    exportCancelled = true;
    currentExporter->markFailed();
}

// One step per update, called with the mutex held. The exporter's updateTree runs in both modes;
// what follows depends on who does the work.
void Manager::advanceExport(const Simulation::Data::TimeElapsed& time) {
    if (exportMode == ExportMode::None)
        return;
    Save::ExportData& panel = savePage()->getData().exportProgress();
    try {
        currentExporter->updateTree(time);
    } catch (const std::exception& error) {
        finishExport(true);
        showError(failureText(error.what()));
        return;
    }
    if (exportMode == ExportMode::Background) {
        // Waits a millisecond at most, so the update is hardly held up by a running worker.
        if (exportTask.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            const float progress = exportContext->getProgress();
            panel.setProgress(progress);
            currentExporter->progress = progress;
        } else if (exportError) {
            // The future is ready here, so the worker has finished writing the text and it can be
            // read without further locking.
            const std::string text = *exportError;
            showError(text);
            finishExport(true);
        } else {
            finishExport(false);
        }
    } else if (currentExporter->finished) {
        // On the main thread there is no future to ask; the exporter tells its end and outcome
        // through its own flags.
        finishExport(currentExporter->failed);
    } else {
        panel.setProgress(currentExporter->progress);
    }
}

} // namespace Games::Components::Serialisation
