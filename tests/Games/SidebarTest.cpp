// The sidebar on the HUD page in the real runner: sequences of clicks and
// Escape presses, as window events, each checked against the log of the
// signals they raise. Needs an X display (xvfb-run).
#include "HudHarness.h"

#include "Games/Components/GameUI/SidebarButton.h"

#include <sstream>

namespace {

using namespace HudTest;
using GameUI::SidebarButton;
using B = GameUI::SidebarButton;

class Sidebar : public RunnerTest {};

// Every signal of the sidebar, as one line each in the order raised.
struct SignalLog : Util::Listener {
    // Each handler captures `this`, so a log has to stay where it was built while it is connected.
    // It hears only what is raised after its construction.
    explicit SignalLog(GameUI::Sidebar& s) {
        // The method comes first and the object second: "editSelected 2 1" is method 2 with object
        // 1.
        s.editSelected.connect(*this, [this](const Simulation::Worlds::WorldEdit& e) {
            add("editSelected " + std::to_string(e.method) + " " + std::to_string(e.object));
        });
        // The flag a signal carries is left out of the line; a step checks only that the signal
        // came, and where in the order.
        s.editStopped.connect(*this, [this](const bool&) { add("editStopped"); });
        s.editOpened.connect(*this, [this](const bool&) { add("editOpened"); });
        s.materialOpened.connect(*this, [this](const bool&) { add("materialOpened"); });
        s.saveClicked.connect(*this, [this](const bool&) { add("saveClicked"); });
        s.loadClicked.connect(*this, [this](const bool&) { add("loadClicked"); });
        s.exportClicked.connect(*this, [this](const std::string& kind) { add("exportClicked " + kind); });
        s.renderGroupSelected.connect(*this, [this](const int& group) { add("renderGroup " + std::to_string(group)); });
        s.rainfallPresetSelected.connect(*this, [this](const int& value) { add("preset " + std::to_string(value)); });
        // The table, like the options below, is logged by the signal's name alone, so a sequence
        // cannot tell which values were sent.
        s.rainfallSeasonsChanged.connect(*this, [this](const GameUI::RainfallData::SeasonTable&) { add("seasons"); });
        s.rainfallOptionsChanged.connect(
            *this, [this](const Simulation::Data::Operations::SetRainfall::Options&) { add("options"); });
        // sidebarButtonName gives null for an id past 50, which must not be appended to a string,
        // so this relies on the sidebar raising ids that have a name.
        s.buildingSelected.connect(*this, [this](const SidebarButton& id) {
            add(std::string("buildingSelected ") + GameUI::sidebarButtonName(id));
        });
        s.buildingDeselected.connect(*this, [this](const SidebarButton& id) {
            add(std::string("buildingDeselected ") + GameUI::sidebarButtonName(id));
        });
        s.temperatureOpened.connect(*this, [this](const bool&) { add("temperatureOpened"); });
    }
    void add(const std::string& line) { lines.push_back(line); }
    // Joins the lines with "; " in the order raised, as in "editSelected 0 0; editOpened", and
    // empties the log. With nothing raised the result is the empty string.
    std::string take() {
        std::string all;
        for (const auto& line : lines)
            all += (all.empty() ? "" : "; ") + line;
        // Without this the next step would be compared against the signals of the steps before it
        // as well.
        lines.clear();
        return all;
    }
    std::vector<std::string> lines;
};

// One step of a sequence: a click on an item, Escape, or something the test
// calls; then the signals it must have raised, in order.
struct Step {
    // Decides which members count: Click reads `id`, Call reads `call`, and Escape needs neither.
    enum Kind { Click, Escape, Call } kind;
    SidebarButton id = B::UNUSED1;
    std::function<void(HudHarness&)> call = nullptr;
    // Compared as a whole, so an empty string demands that the step raises nothing at all.
    std::string signals;
    // Looks at the page once the step is done; null when the signals are all there is to check.
    std::function<bool(HudHarness&)> check = nullptr;
};

// The steps share one running game, so each starts from the state the last one left. Sequences
// share nothing, as each is played in a process of its own.
struct Sequence {
    const char* name;
    // Set before the first step. A sequence that clicks BUILD needs it true, since with false the
    // page has no BUILD item.
    bool buildVisible;
    std::vector<Step> steps;
};

// This and the two helpers below fill Step by position, so a change to the order of its members
// has to be repeated in all three.
Step click(SidebarButton id, std::string signals, std::function<bool(HudHarness&)> check = nullptr) {
    return {Step::Click, id, nullptr, std::move(signals), std::move(check)};
}
Step escape(std::string signals, std::function<bool(HudHarness&)> check = nullptr) {
    return {Step::Escape, B::UNUSED1, nullptr, std::move(signals), std::move(check)};
}
Step call(std::function<void(HudHarness&)> what, std::string signals, std::function<bool(HudHarness&)> check = nullptr) {
    return {Step::Call, B::UNUSED1, std::move(what), std::move(signals), std::move(check)};
}

// An id without an item counts as not expanded, so `!expanded` alone does not prove that the item
// exists.
bool expanded(HudHarness& runner, SidebarButton id) {
    auto* item = runner.sidebar().findItem(id);
    return item && item->isExpanded();
}
// False both for a hidden panel and for a name the page does not have. The settings sequence
// therefore sees the rainfall widget shown before it expects it gone.
bool panelShown(HudHarness& runner, const char* name) {
    auto* panel = runner.view().FindName<Xaml::FrameworkElement>(name);
    return panel && panel->GetVisibility() == Xaml::Visibility::Visible;
}
// How the tests see that a list has taken on the icon of the entry chosen in it; false if either
// item is missing.
bool sameImage(HudHarness& runner, SidebarButton a, SidebarButton b) {
    auto* first = runner.sidebar().findItem(a);
    auto* second = runner.sidebar().findItem(b);
    return first && second && first->getImage() == second->getImage();
}
// No item holds a handler on the escape stack.
bool allClosed(HudHarness& runner) {
    // Walks the ids by number and skips those without an item, so the bound has to follow the last
    // id of the enum.
    for (int id = 0; id <= 50; ++id)
        if (auto* item = runner.sidebar().findItem(static_cast<SidebarButton>(id)))
            if (item->isExpanded() || item->hasEscapeHandler())
                return false;
    return true;
}

// Built on the first call and then kept, so the references handed out stay valid. Tests pick a
// sequence by its index here.
const std::vector<Sequence>& sequences() {
    static const std::vector<Sequence> list = {
        {"EscapeClosesTheOpenBuildingFirstThenBuild",
         true,
         {click(B::BUILD, ""),
          click(B::BUILD_FARM, "buildingSelected BUILD_FARM"),
          escape("buildingDeselected BUILD_FARM", [](HudHarness& r) { return expanded(r, B::BUILD) && !expanded(r, B::BUILD_FARM); }),
          escape("", [](HudHarness& r) { return allClosed(r) && r.play().mode == 1; }),
          // With nothing open, Escape goes on to the game.
          escape("", [](HudHarness& r) { return r.play().mode == 2; })}},
        {"AnEditMethodKeepsTheMaterialChosenBeforeAndClosesOnlyItsOwnList",
         false,
         {click(B::EDIT, "editSelected 0 0; editOpened"),
          click(B::EDIT_MATERIAL, "materialOpened"),
          click(B::EDIT_IGNEOUS, "editSelected 0 1",
                [](HudHarness& r) { return !expanded(r, B::EDIT_MATERIAL) && sameImage(r, B::EDIT_MATERIAL, B::EDIT_IGNEOUS); }),
          click(B::EDIT_TYPES, ""),
          click(B::EDIT_FLAT, "editSelected 2 1",
                [](HudHarness& r) {
                    // Choosing a method closes only the list of methods. EDIT stays open, which is
                    // why the next click on it raises editStopped instead of opening it.
                    return expanded(r, B::EDIT) && !expanded(r, B::EDIT_TYPES) && sameImage(r, B::EDIT_TYPES, B::EDIT_FLAT);
                }),
          // Opening EDIT again raises the last edit before editOpened.
          click(B::EDIT, "editStopped"),
          click(B::EDIT, "editSelected 2 1; editOpened")}},
        {"SettingsClosesEditRainfallRaisesItsGroupAndPresetAndLightingClosesRainfall",
         false,
         {click(B::EDIT, "editSelected 0 0; editOpened"),
          click(B::SETTINGS, "editStopped", [](HudHarness& r) { return !expanded(r, B::EDIT) && expanded(r, B::SETTINGS); }),
          click(B::SETTINGS_RAINFALL, "renderGroup 3; preset 0",
                [](HudHarness& r) { return panelShown(r, "RainfallWidget") && panelShown(r, "RainfallLegend"); }),
          click(B::SETTINGS_RAINFALL, "renderGroup 0; editStopped"),
          // After a preset only the yearly cell is selected.
          call([](HudHarness& r) { r.sidebar().getRainfall()->select(8); }, ""),
          click(B::SETTINGS_RAINFALL, "renderGroup 3; preset 8"),
          click(B::SETTINGS_LIGHTING, "renderGroup 0; editStopped",
                [](HudHarness& r) {
                    // The two signals of this step are those that closing rainfall raised when it
                    // was clicked shut above; opening lighting adds none of its own.
                    return panelShown(r, "LightingWidget") && !panelShown(r, "RainfallWidget") &&
                           !expanded(r, B::SETTINGS_RAINFALL) && expanded(r, B::SETTINGS_LIGHTING);
                }),
          // Closing SETTINGS resets the display, and the view icon with it.
          click(B::SETTINGS, "renderGroup 0", [](HudHarness& r) {
              return !panelShown(r, "LightingWidget") && sameImage(r, B::VIEW_LAYERS, B::VIEW_NORMAL) && allClosed(r);
          })}},
        {"FlyingWithoutACameraChangesOnlyTheIconAndClosesEverything",
         false,
         {click(B::VIEW_LAYERS, ""),
          click(B::VIEW_FLYING, "", [](HudHarness& r) { return sameImage(r, B::VIEW_LAYERS, B::VIEW_FLYING) && allClosed(r); }),
          // A one-shot item gets its close right after its press.
          click(B::VIEW_LAYERS, ""),
          click(B::VIEW_NORMAL, "renderGroup 0; renderGroup 0",
                [](HudHarness& r) { return sameImage(r, B::VIEW_LAYERS, B::VIEW_NORMAL) && allClosed(r); })}},
        {"SaveLoadAndExportAreOneShotsThatCloseTheirLists",
         false,
         {click(B::IO, ""),
          click(B::SAVE, "saveClicked", [](HudHarness& r) { return allClosed(r); }),
          click(B::IO, ""),
          click(B::EXPORT, ""),
          click(B::EXPORT_MINECRAFT, "exportClicked minecraft", [](HudHarness& r) { return allClosed(r); })}},
        {"ButtonStatesForIdsWithoutAnItemChangeNothing",
         false,
         {call([](HudHarness& r) {
              // Of these four ids only SAVE has an item here, because the build buttons are hidden
              // in this sequence.
              r.sidebar().setButtonStates({{B::EDIT_LOP, false}, {B::BUILD_PORT, false}, {B::BUILD_FARM, false}, {B::SAVE, false}});
          }, "", [](HudHarness& r) {
              // The comparison fails for SAVE if it is still enabled, and for every other item if
              // it is disabled.
              for (int id = 0; id <= 50; ++id)
                  if (auto* item = r.sidebar().findItem(static_cast<SidebarButton>(id)))
                      if (item->isEnabled() != (id != int(B::SAVE)))
                          return false;
              return !r.sidebar().findItem(B::BUILD) && r.sidebar().getItems()->Count() == 4;
          }),
          // A disabled item takes no click.
          click(B::IO, ""),
          click(B::SAVE, "", [](HudHarness& r) { return expanded(r, B::IO); })}},
    };
    return list;
}

// RunnerTest is already a fixture, so only the parameter interface is added to it. The parameter
// is an index into sequences().
class SidebarSequence : public RunnerTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(SidebarSequence, RaisesItsSignalsInOrder) {
    const size_t index = GetParam();
    // The game runs in a child process that has to exit with code 0. The empty pattern accepts
    // whatever it prints, so the messages below explain a failure without causing one.
    EXPECT_EXIT(playHud([index](HudHarness& runner) {
                    const Sequence& sequence = sequences()[index];
                    runner.sidebar().setBuildVisible(sequence.buildVisible);
                    runner.frames(3);
                    // Made only after the page has had its frames, so signals raised while it was
                    // being set up are not charged to the first step.
                    SignalLog log(runner.sidebar());
                    int number = 0;
                    for (const Step& step : sequence.steps) {
                        ++number;
                        if (step.kind == Step::Click) {
                            // Tells whether the item was there to click, not whether it reacted:
                            // the click on the disabled SAVE must pass this too.
                            const bool clicked = runner.clickItem(step.id);
                            if (!clicked)
                                std::fprintf(stderr, "step %d: %s is not on the page\n", number, GameUI::sidebarButtonName(step.id));
                            RUNNER_CHECK(clicked);
                        } else if (step.kind == Step::Escape) {
                            runner.pressEscape();
                            // The frames run before the log is read, so what the key press sets
                            // off during them still belongs to this step.
                            runner.frames(2);
                        } else {
                            step.call(runner);
                            runner.frames(2);
                        }
                        // Taken once and kept, since taking empties the log and the text is needed
                        // for both the message and the check.
                        const std::string raised = log.take();
                        if (raised != step.signals)
                            std::fprintf(stderr, "step %d: raised \"%s\", wanted \"%s\"\n", number, raised.c_str(),
                                         step.signals.c_str());
                        // A missing, an extra and a swapped signal all fail here.
                        RUNNER_CHECK(raised == step.signals);
                        if (step.check && !step.check(runner)) {
                            std::fprintf(stderr, "step %d: the state after it is wrong\n", number);
                            RUNNER_CHECK(false);
                        }
                    }
                    // Shows the state after the last step; the sequence's name keeps the pictures
                    // of different sequences apart.
                    runner.screenshot(std::string("hud_sidebar_") + sequence.name + ".png");
                }),
                ::testing::ExitedWithCode(0), "");
}

// The end of the range is exclusive: 0 to 5 for the six sequences. A seventh would not run until
// the 6 is raised. The names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, SidebarSequence, ::testing::Range<size_t>(0, 6),
                         [](const auto& info) { return std::string(sequences()[info.param].name); });

// Pins ids to their numbers at points spread over the enum, on which the loops from 0 to 50 above
// depend. Were an id slipped in before BUILD_PORT, 11 would no longer give its name.
TEST(SidebarButtonNames, EveryIdUpToFiftyHasItsNameAndNoneBeyond) {
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "UNUSED1"}, {3, "BUILD"}, {11, "BUILD_PORT"}, {20, "SETTINGS_RAINFALL"}, {32, "EDIT_LOP"},
        {37, "EDIT_ANY"}, {43, "VIEW_LAYERS"}, {47, "BUILD_TEMPLE"}, {50, "VIEW_CINEMATIC"}};
    for (const auto& [id, name] : cases)
        EXPECT_STREQ(GameUI::sidebarButtonName(static_cast<SidebarButton>(id)), name) << id;
    // Just past the last id, far past it and below zero: each gives null, not an empty name.
    for (int id : {51, 200, -1})
        EXPECT_EQ(GameUI::sidebarButtonName(static_cast<SidebarButton>(id)), nullptr) << id;
}

} // namespace
