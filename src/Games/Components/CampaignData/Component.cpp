/*
 * Finds the campaign's scenarios, reads the player's progress and works out from both which
 * scenarios are completed and unlocked. A win goes through markCompleted, which updates the
 * progress, refreshes those flags and starts a background save. Saves are chained through
 * pendingSave, each working on its own copy of the progress. When the progress file cannot be
 * read, and no copy of it can be kept, progressFileStays turns saving off, and a notice is left
 * for the campaign page.
 */
#include "Games/Components/CampaignData/Component.h"

#include "Games/Components/GameData.h"
#include "Platform/Files/Reason.h"
#include "Simulation/Worlds/Generators/MachineLimits.h"
#include "Simulation/Worlds/Serialisation/Generator.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Exception.h"
#include "Util/FailureReason.h"

#include <fmt/format.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <utility>

namespace Games::Components::CampaignData {

namespace Serialisation = Simulation::Worlds::Serialisation;

namespace {

// The suffix is added to the whole name, so "campaign.sav" becomes "campaign.sav.damaged" in the
// same folder.
std::filesystem::path damagedCopyOf(const std::filesystem::path& file) {
    auto copy = file;
    copy += ".damaged";
    return copy;
}

} // namespace

Component::Component() : Component(Util::Config::assetsPath() / "scenarios", Util::Config::campaignSavePath()) {}

// The flags depend on both the scenarios and the progress, so updateStates comes last. Fresh
// progress is set first and stays in force unless a file is read successfully.
Component::Component(const std::filesystem::path& scenariosFolder, std::filesystem::path progressFile)
    : progress(Progress::fresh()), progressFile(std::move(progressFile)) {
    scan(scenariosFolder);
    readProgressFile();
    updateStates();
}

Component::~Component() { waitForSave(); }

void Component::waitForSave() const {
    // Before the first save there is no shared state, and waiting on such a future is undefined.
    if (pendingSave.valid())
        pendingSave.wait();
}

// A missing folder is an empty campaign. Of two files with one `order` the
// first the folder lists keeps the place.
void Component::scan(const std::filesystem::path& folder) {
    scenarios.clear();
    // The map sorts by `order`, whatever sequence the folder lists its files in.
    std::map<std::int32_t, Scenario> byOrder;
    std::error_code error;
    // The error-code forms keep a folder that cannot be listed from throwing. If an error comes up
    // midway, the loop ends and the scenarios found so far are kept.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const auto& path = entry->path();
        // The comparison is case-sensitive: "a.dhs" is read, "a.DHS" is passed over.
        if (path.extension().string() != ".dhs")
            continue;
        try {
            // Only the header is asked for here; loadScenario reads the full file when a scenario
            // is to be played.
            auto file = Serialisation::load(path, Serialisation::ReadMode::HeaderOnly);
            if (!file.scenario || !file.scenario->visible)
                continue;
            file.scenario->path = path;
            byOrder.emplace(file.scenario->order, std::move(*file.scenario));
        } catch (const std::exception& failure) {
            DH_ASSERT(false, fmt::format("could not load scenario {}: {}", path.string(), failure.what()));
        }
    }
    for (auto& [order, scenario] : byOrder)
        scenarios.push_back(std::move(scenario));
}

// The player starts afresh, but a damaged file is copied aside at once: the
// first save of the fresh progress replaces it. What cannot be copied (a
// folder in the file's place, a file that cannot be opened, no room for the
// copy) is left as it is and never written over.
void Component::readProgressFile() {
    std::error_code error;
    const auto type = std::filesystem::status(progressFile, error).type();
    // No file yet is the normal state of a new player, so there is no notice and saving stays on.
    if (type == std::filesystem::file_type::not_found)
        return;
    if (type != std::filesystem::file_type::regular) {
        leaveProgressFile("campaign_progress_not_a_file", {progressFile.string()}, "it is not a plain file");
        return;
    }
    // Opened only to learn whether it can be read, and closed at once. This tells a file that
    // cannot be opened apart from one whose contents are damaged, which is handled differently
    // below.
    if (const int file = ::open(progressFile.c_str(), O_RDONLY | O_CLOEXEC); file >= 0) {
        ::close(file);
    } else {
        // errno is read straight after the failed open, before another call can change it.
        const std::string reason = Files::reasonFor(errno);
        leaveProgressFile("campaign_progress_unreadable", {progressFile.string(), reason}, reason);
        return;
    }
    try {
        // If reading throws, the assignment does not happen and the fresh progress remains.
        progress = readProgress(progressFile);
    } catch (const std::exception& failure) {
        const std::string why = fmt::format("its contents are damaged ({})", Util::reasonOf(failure));
        const auto kept = damagedCopyOf(progressFile);
        // An earlier damaged copy is overwritten, so only the latest one is kept.
        std::filesystem::copy_file(progressFile, kept, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            const std::string reason = Files::copyFailureReason(kept, error.value());
            leaveProgressFile("campaign_progress_damaged_not_kept", {reason},
                              fmt::format("{}, and no copy could be kept ({})", why, reason));
            return;
        }
        const std::string text = fmt::format("the campaign progress {} could not be read: {}; the campaign starts "
                                             "afresh and the old file is kept as {}",
                                             progressFile.string(), why, kept.string());
        std::cerr << text << std::endl;
        Util::reportError(text);
        // progressFileStays remains false on this path: the old contents are in the copy, so the
        // next save may replace the file.
        notice = {"campaign_progress_damaged", {kept.string()}};
    }
}

// Shared by the cases in which the file must not be replaced. The player sees the text for the
// key; the reason in `why` goes to the error output.
void Component::leaveProgressFile(const std::string& key, std::vector<std::string> values, const std::string& why) {
    progressFileStays = true;
    std::cerr << "the campaign progress " << progressFile.string() << " could not be read: " << why
              << "; the campaign starts afresh and the file is left as it is, unsaved this session" << std::endl;
    notice = {key, std::move(values)};
}

// Can be run repeatedly, as it derives the flags anew from the completed ids. It also grants the
// rewards of completed scenarios again, so a button missing from the progress file comes back.
void Component::updateStates() {
    const auto& done = progress.scenariosCompleted;
    for (auto& scenario : scenarios) {
        scenario.completed = done.contains(scenario.id);
        if (scenario.completed)
            for (const auto& reward : scenario.rewards)
                progress.buttonStates[reward.button] = true;
        const auto& required = scenario.prerequisiteScenarios;
        const auto isDone = [&done](const std::string& id) { return done.contains(id); };
        // With prerequisites A and B and only A won, the scenario is locked if allPrereqsRequired
        // is set and unlocked if it is not. No prerequisites, or having completed it already,
        // unlocks it in either case.
        scenario.unlocked = required.empty() || scenario.completed || std::all_of(required.begin(), required.end(), isDone) ||
                            (!scenario.allPrereqsRequired && std::any_of(required.begin(), required.end(), isDone));
    }
}

// The rewards are granted from the record passed in, so they count even if the scan did not list
// that scenario. The save comes last because it copies the progress as it stands at that moment.
void Component::markCompleted(const Scenario& scenario) {
    progress.scenariosCompleted.insert(scenario.id);
    for (const auto& reward : scenario.rewards)
        progress.buttonStates[reward.button] = true;
    updateStates();
    triggerSave();
}

// Restrictions are applied after copying, so they win over a button the player has earned. One
// without an entry gets one set to false.
ButtonStates Component::buttonStatesFor(const Scenario& scenario) const {
    ButtonStates states = progress.buttonStates;
    for (const auto& restriction : scenario.restrictions)
        states[restriction.button] = false;
    return states;
}

std::shared_ptr<GameData> Component::loadScenario(const std::filesystem::path& file) const {
    auto loaded = Serialisation::load(file, Serialisation::ReadMode::Full,
                                      Simulation::Worlds::Generators::MachineLimits::ofThisMachine());
    auto data = std::make_shared<GameData>();
    if (loaded.scenario) {
        loaded.scenario->path = file;
        // A scenario that names no starting view leaves the play mode's own.
        if (loaded.scenario->cameraSettings != Controls::TerrainCameraSettings{})
            data->settings = loaded.scenario->cameraSettings;
        // Moved only after the path and camera settings have been dealt with, since the record is
        // not to be read afterwards.
        data->scenario = std::move(loaded.scenario);
    }
    data->world = Serialisation::Generator(std::move(loaded.world)).createWorld();
    return data;
}

// Each save waits for the one before it, so the file always ends with the
// latest progress and two writes never meet.
void Component::triggerSave() {
    if (progressFileStays)
        return;
    // The previous future is copied because pendingSave is replaced below. The task waits on that
    // copy in its own thread, so the caller is not held up by an earlier save.
    auto before = pendingSave;
    // Progress and path are captured by value, so later changes to the component do not reach a
    // save already under way.
    pendingSave = std::async(std::launch::async, [copy = progress, file = progressFile, before]() {
                      if (before.valid())
                          before.wait();
                      // An exception that left the task would be stored in the future, and wait()
                      // does not rethrow it. Catching it here is what gets the failure reported.
                      try {
                          writeProgress(copy, file);
                      } catch (const std::exception& failure) {
                          DH_ASSERT(false, failure.what());
                      }
                  }).share();
}

} // namespace Games::Components::CampaignData
