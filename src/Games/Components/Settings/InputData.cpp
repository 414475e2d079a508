/*
 * Fills the key binding rows of the settings page and records new keys for them. The constructor
 * turns a static table into sections of mappings, each calling back here when it is started or
 * hovered. Starting one opens the overlay and listens to the window's input; key presses gather in
 * a set until the player accepts or cancels. Accepting writes the binding and updates the row,
 * cancelling leaves both as they were, and either way the listeners are dropped. One set of
 * pending members serves all rows, so only one recording runs at a time.
 */
#include "Games/Components/Settings/InputData.h"

#include "Graphics/GUI/DHNoesis/ImageCache.h"
#include "Graphics/Window.h"
#include "Util/Assert.h"

#include <vector>

namespace Games::Components::Settings {

namespace {

using Util::Input::Action;

// textKey names the action's text; with "_description" added it also names the explanation, so
// camera_reset needs camera_reset_description as well.
struct ActionRow {
    const char* textKey;
    Action action;
};

struct SectionRows {
    const char* nameKey;
    std::vector<ActionRow> actions;
};

// Sections and rows are added to the page in the order given here. needsAKey finds the two camera
// sections by their name keys, so renaming one here without changing it there would let its
// actions be left without a key.
const std::vector<SectionRows>& sectionTable() {
    static const std::vector<SectionRows> table = {
        {"input_mapping_section_camera",
         {{"camera_pitch_up", Action::CameraPitchUp},           {"camera_pitch_down", Action::CameraPitchDown},
          {"camera_yaw_left", Action::CameraYawLeft},           {"camera_yaw_right", Action::CameraYawRight},
          {"camera_pan_up_1", Action::CameraPanUp1},            {"camera_pan_down_1", Action::CameraPanDown1},
          {"camera_pan_left_1", Action::CameraPanLeft1},        {"camera_pan_right_1", Action::CameraPanRight1},
          {"camera_pan_up_2", Action::CameraPanUp2},            {"camera_pan_down_2", Action::CameraPanDown2},
          {"camera_pan_left_2", Action::CameraPanLeft2},        {"camera_pan_right_2", Action::CameraPanRight2},
          {"camera_rotate_left", Action::CameraRotateLeft},     {"camera_rotate_right", Action::CameraRotateRight},
          {"camera_zoom_in", Action::CameraZoomIn},             {"camera_zoom_out", Action::CameraZoomOut},
          {"camera_auto_zoom_in", Action::CameraAutoZoomIn},    {"camera_auto_zoom_out", Action::CameraAutoZoomOut},
          {"camera_reset", Action::CameraReset}}},
        {"input_mapping_section_time",
         {{"pause_toggle_1", Action::PauseToggle1},
          {"pause_toggle_2", Action::PauseToggle2},
          {"set_speed_1", Action::SetSpeed1},
          {"set_speed_2", Action::SetSpeed2},
          {"set_speed_3", Action::SetSpeed3},
          {"decrease_erosion_speed", Action::DecreaseErosionSpeed},
          {"increase_erosion_speed", Action::IncreaseErosionSpeed}}},
        {"input_mapping_section_editing",
         {{"brush_decrease", Action::BrushDecrease}, {"brush_increase", Action::BrushIncrease}}},
        {"input_mapping_section_flying_camera",
         {{"fly_pitch_up_1", Action::FlyPitchUp1},
          {"fly_pitch_down_1", Action::FlyPitchDown1},
          {"fly_roll_left_1", Action::FlyRollLeft1},
          {"fly_roll_right_1", Action::FlyRollRight1},
          {"fly_pitch_up_2", Action::FlyPitchUp2},
          {"fly_pitch_down_2", Action::FlyPitchDown2},
          {"fly_roll_left_2", Action::FlyRollLeft2},
          {"fly_roll_right_2", Action::FlyRollRight2}}},
    };
    return table;
}

constexpr int returnKey = 13;

// What a player cannot play without: the camera's moves (on the ground and in
// flight) and pausing. These are never left bound to no key.
bool needsAKey(Action action) {
    // Built once, on the first call: the two pause toggles, 19 camera actions and 8 flying ones,
    // 29 in all. An action added to either camera section becomes required by itself, while speeds
    // and brush sizes may be left empty. The keys are compared as std::string because comparing
    // two const char* would compare addresses.
    static const std::set<Action> needed = [] {
        std::set<Action> actions{Action::PauseToggle1, Action::PauseToggle2};
        for (const SectionRows& rows : sectionTable())
            if (std::string(rows.nameKey) == "input_mapping_section_camera" ||
                std::string(rows.nameKey) == "input_mapping_section_flying_camera")
                for (const ActionRow& row : rows.actions)
                    actions.insert(row.action);
        return actions;
    }();
    return needed.contains(action);
}

} // namespace

// The window must already be in the registry, since its input is used for each recording. The row
// callbacks capture this, so the object has to stay in place for as long as a mapping can call
// them.
InputData::InputData(Util::ObjectRegistry& registry, Explain explain)
    : window(registry.get<Graphics::Window>()), overlay(Xaml::MakePtr<InputMappingOverlay>()),
      sections(Xaml::MakePtr<Xaml::ObservableCollection<InputMappingSection>>()), explain(std::move(explain)) {
    Xaml::Reflection::RegisterType<InputData>("InputData", [](Xaml::TypeClassBuilder<InputData>& type) {
        type.AddProperty("overlay", &InputData::getOverlay);
        type.AddProperty("sections", &InputData::getSections);
    });
    auto& table = Util::Input::mappings();
    const auto started = [this](Action action, InputMapping& mapping) { inputMappingStarted(action, mapping); };
    const auto hovered = [this](Action action, InputMapping& mapping) { inputMappingHovered(action, mapping); };
    for (const SectionRows& rows : sectionTable()) {
        auto section = Xaml::MakePtr<InputMappingSection>(rows.nameKey);
        // Each row starts with the keys currently bound to its action, taken from the shared
        // mappings table.
        for (const ActionRow& row : rows.actions)
            section->getMappings()->Add(Xaml::MakePtr<InputMapping>(row.textKey, std::string(row.textKey) + "_description",
                                                                    row.action, table[row.action], started, hovered));
        sections->Add(section);
    }
}

// Opens a recording for one row. Starting another before the first is finished simply takes over:
// the action, the overlay's callbacks, the listeners and the pending row are all replaced, and the
// first row keeps its keys.
void InputData::inputMappingStarted(Action action, InputMapping& mapping) {
    pendingAction = action;
    overlay->setVisible(true);
    overlay->accept = [this, action] { finishRecording(action); };
    overlay->cancel = [this] { cancelRecording(); };
    auto& input = window.getInput();
    // Each replaces (and so disconnects) the one of an earlier recording.
    auto escape = std::make_unique<Util::Listener>();
    input.escape.connect(*escape, [this](const bool&) {
        cancelRecording();
        return true;
    });
    escapeConnection = std::move(escape);
    auto down = std::make_unique<Util::Listener>();
    input.keyDown.connect(*down, [this](const Util::Input::Combination& keys) { return onRecordingKeyDown(keys); });
    keyDownConnection = std::move(down);
    auto up = std::make_unique<Util::Listener>();
    input.keyUp.connect(*up, [this](const Util::Input::Combination& keys) { return onRecordingKeyUp(keys); });
    keyUpConnection = std::move(up);
    // With restart true, the first key press adds to the set just emptied instead of clearing it
    // again.
    restart = true;
    recorded.clear();
    overlay->setKeys({});
    overlay->setKeyNeeded(false);
    pendingMapping = Xaml::Ptr<InputMapping>(&mapping);
}

// Every row shows the same picture; only the two text keys differ. Without an explain callback a
// hover does nothing.
void InputData::inputMappingHovered(Action, InputMapping& mapping) {
    if (explain)
        explain(mapping.getNameKey(), mapping.getDescriptionKey(),
                Graphics::GUI::DHNoesis::ImageCache::instance().get("images/settings/Language.png").GetPtr());
}

bool InputData::onRecordingKeyDown(const Util::Input::Combination& combination) {
    // Return on its own accepts the recording, so it cannot be recorded as a single key. Reported
    // together with other keys it does not match here and is recorded like them.
    if (combination == Util::Input::Combination{returnKey})
        return finishRecording(pendingAction);
    // A press after a release begins a new combination. Pressing A and then B without letting go
    // records both; releasing them and pressing C leaves only C.
    if (!restart) {
        restart = true;
        recorded.clear();
    }
    recorded.insert(combination.keys.begin(), combination.keys.end());
    overlay->setKeys(Util::Input::Combination(recorded));
    overlay->setKeyNeeded(false);
    return true;
}

// Letting go does not finish the recording: the keys stay on show, and the next press replaces
// them.
bool InputData::onRecordingKeyUp(const Util::Input::Combination&) {
    restart = false;
    return true;
}

// Destroying the listeners is what disconnects them, so key presses no longer reach the recording.
void InputData::dropConnections() {
    escapeConnection.reset();
    keyDownConnection.reset();
    keyUpConnection.reset();
}

// Reached from the overlay's accept and from Return. An empty set is a valid result for an action
// that needs no key and unbinds it: brush_increase may end with none, whereas camera_reset keeps
// the overlay and the listeners open.
bool InputData::finishRecording(Action action) {
    // The recording stays open and says why: bound to nothing, the action
    // could not be done at all.
    if (recorded.empty() && needsAKey(action)) {
        overlay->setKeyNeeded(true);
        return true;
    }
    overlay->setVisible(false);
    dropConnections();
    try {
        Util::Input::setMapping(action, Util::Input::Combination(recorded));
    } catch (const std::exception& error) {
        // The binding holds for this session; the file keeps its old contents.
        DH_ASSERT(false, std::string("could not save the key bindings: ") + error.what());
    }
    // Runs after a failed save too, so the row shows the binding that holds for this session.
    if (pendingMapping) {
        pendingMapping->setKeys(Util::Input::Combination(recorded));
        pendingMapping.Reset();
    }
    return true;
}

// Neither the binding nor the row is touched. The recorded keys may stay behind, as the next start
// clears them.
void InputData::cancelRecording() {
    overlay->setVisible(false);
    overlay->setKeyNeeded(false);
    dropConnections();
    pendingMapping.Reset();
}

} // namespace Games::Components::Settings
