// The developer modes a quick start reaches, started by the real runner
// through "quickstart_game": the logo, the timing time line and the region
// bench. Needs an X display (xvfb-run).
#include "MenuHarness.h"

#include "Controls/PerformanceCamera.h"
#include "Display/Performance.h"
#include "Games/Logo.h"
#include "Games/Temp.h"
#include "Games/Timeline.h"
#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Performance/ThreadRegistration.h"
#include "Util/Performance/Timer.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace MenuTest;

void quickStart(const std::string& mode) {
    Util::Config::instance().setBool("quickstart", true);
    Util::Config::instance().setString("quickstart_game", mode);
}

template <typename T>
T* front(Harness& runner) {
    return runner.getGames().empty() ? nullptr : dynamic_cast<T*>(runner.getGames().front().game.get());
}

// ---- logo ----

// A window smaller than the 1920 × 1080 the logo is placed for: the logo keeps
// its pixels instead of moving to the middle.
constexpr glm::ivec2 logoWindow{1280, 720};
const glm::vec3 darkGrey{0.15f, 0.15f, 0.15f};

// The window's pixel at (x, y) counted from the top.
glm::ivec3 fromTop(Harness& runner, int x, int y) { return runner.windowPixel(x, logoWindow.y - 1 - y); }

TEST_F(RunnerTest, TheLogoModeDrawsTheLogoAtItsFixedPixelsOnDarkGrey) {
    EXPECT_EXIT(([] {
                    Harness::before = [] { quickStart("logo"); };
                    Harness::scenario = [](Harness& base) {
                        auto& runner = static_cast<MenuHarness&>(base);
                        RUNNER_CHECK(front<Games::Logo>(runner) != nullptr);
                        runner.update();
                        runner.draw();
                        runner.screenshot("logo_mode.png");
                        // The picture's first letter begins 42 pixels into it and
                        // 51 down; its cells are 22 pixels square.
                        const struct {
                            glm::ivec2 at;
                            bool letter;
                        } cases[] = {
                            {{192 + 42 + 11, 412 + 51 + 11}, true},       // the D's top left corner
                            {{192 + 42 + 33, 412 + 51 + 33}, false},      // inside the D
                            {{192 + 42 + 11, 412 + 51 + 6 * 22 + 11}, true}, // the D's bottom row
                            {{192 + 42 + 11, 400}, false},                // above the logo's rectangle
                            {{100, 474}, false},                          // left of it
                            {{640, 360}, false},                          // the window's middle, between rows
                        };
                        for (const auto& c : cases) {
                            const glm::ivec3 pixel = fromTop(runner, c.at.x, c.at.y);
                            if (c.letter)
                                RUNNER_CHECK(near(pixel, glm::vec3(1.0f)));
                            else
                                RUNNER_CHECK(near(pixel, darkGrey));
                        }
                    };
                    runGame<MenuHarness>(logoWindow);
                }()),
                ::testing::ExitedWithCode(0), "");
}

// ---- timeline ----

// A thread that records one scope and keeps its stores until it is told to end.
class RecordingThread {
public:
    explicit RecordingThread(const char* label)
        : thread([this, label] {
              Util::Performance::ThreadRegistration registration("recording thread");
              {
                  // Long enough to give the time line a range to lay out.
                  Util::Performance::Timer timer(label);
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
              recorded = true;
              while (!done)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }) {
        while (!recorded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RecordingThread() {
        done = true;
        thread.join();
    }

private:
    std::atomic<bool> recorded{false}, done{false};
    std::thread thread;
};

bool hasLabel(const Display::Performance& view, const std::string& text) {
    const auto& labels = view.getNameLabels();
    return std::any_of(labels.begin(), labels.end(), [&](const auto& label) { return label.text == text; });
}

TEST_F(RunnerTest, TheTimelineShowsScopesRecordedBeforeItStartedAndFollowsItsCamera) {
    EXPECT_EXIT(([] {
                    Harness::scenario = [](Harness& base) {
                        auto& runner = static_cast<MenuHarness&>(base);
                        Util::Performance::ThreadRegistration mainThread("main");
                        RecordingThread other("scope on another thread");
                        // Frames of the mode before: each leaves a "Runner::draw" scope.
                        for (int i = 0; i < 3; ++i) {
                            runner.update();
                            runner.draw();
                        }
                        { Util::Performance::Timer timer("scope before the switch"); }
                        runner.request(Games::Controller::requestSwitch, {nullptr, "timeline", {}});
                        runner.update();
                        auto* timeline = front<Games::Timeline>(runner);
                        RUNNER_CHECK(timeline && timeline->getView() && timeline->getCamera());
                        if (!timeline || !timeline->getView() || !timeline->getCamera())
                            return;
                        const auto& view = *timeline->getView();
                        RUNNER_CHECK(hasLabel(view, "Runner::draw"));
                        RUNNER_CHECK(hasLabel(view, "scope before the switch"));
                        RUNNER_CHECK(hasLabel(view, "scope on another thread"));
                        // A whole frame as the kit runs it: the developer windows
                        // (the view's log) render after the modes draw.
                        runner.draw();
                        runner.getWindow()->getSignalDraw().emit();
                        runner.getWindow()->getSignalPostDraw().emit();
                        runner.screenshot("timeline_mode.png");
                        // The picture is more than the background: bars were drawn.
                        const auto shot = capture(*runner.getWindow());
                        int coloured = 0;
                        for (int y = 0; y < shot.getHeight(); y += 4)
                            for (int x = 0; x < shot.getWidth(); x += 4)
                                coloured += !near(glm::ivec3(shot.getData(x, y)[0], shot.getData(x, y)[1],
                                                             shot.getData(x, y)[2]),
                                                  darkGrey);
                        RUNNER_CHECK(coloured > 0);

                        // The camera takes the window's wheel and drag events below
                        // the log window, which keeps the mouse over itself.
                        auto& camera = *timeline->getCamera();
                        Kit::Window* window = runner.getWindow().get();
                        const float span = camera.getSpan();
                        Kit::MouseEvent wheel(window, 0, {512, 600}, 0, 1.0f, 0);
                        window->getSignalMouseWheel().emitEvent(wheel);
                        runner.update();
                        RUNNER_CHECK(camera.getSpan() < span);
                        const float start = camera.getStart();
                        Kit::MouseEvent press(window, Kit::MouseEvent::LEFT, {600, 600}, Kit::LEFT_DOWN, 0, 0);
                        window->getSignalMouseMove().emitEvent(press);
                        window->getSignalMouseDown().emitEvent(press);
                        runner.update();
                        Kit::MouseEvent drag(window, Kit::MouseEvent::LEFT, {500, 600}, Kit::LEFT_DOWN, 0, 0);
                        window->getSignalMouseDrag().emitEvent(drag);
                        runner.update();
                        RUNNER_CHECK(camera.getStart() != start);
                    };
                    runGame<MenuHarness>(menuWindow);
                }()),
                ::testing::ExitedWithCode(0), "");
}

// A quick start makes the time line the first mode, whose first frame is
// drawn before the kit opens any developer-window frame.
TEST_F(RunnerTest, AQuickStartIntoTheTimelineShowsOtherThreadsScopesFromBeforeTheStart) {
    EXPECT_EXIT(([] {
                    static std::unique_ptr<RecordingThread> other;
                    Harness::before = [] {
                        quickStart("timeline");
                        other = std::make_unique<RecordingThread>("scope from before the start");
                    };
                    Harness::scenario = [](Harness& runner) {
                        auto* timeline = front<Games::Timeline>(runner);
                        RUNNER_CHECK(timeline && timeline->getView());
                        if (timeline && timeline->getView())
                            RUNNER_CHECK(hasLabel(*timeline->getView(), "scope from before the start"));
                        runner.update();
                        runner.draw();
                        runner.getWindow()->getSignalDraw().emit();
                        runner.getWindow()->getSignalPostDraw().emit();
                        other.reset();
                    };
                    runGame<MenuHarness>(menuWindow);
                }()),
                ::testing::ExitedWithCode(0), "");
}

// ---- region bench ----

namespace Minecraft = Simulation::Export::Minecraft;

std::vector<char> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

enum class RegionFile { whole, withoutChunkZero, missing };

// A region file from our own writer with one block of stone in chunk (0, 0)
// (a chunk of nothing but air is not written); without that chunk its header
// entry is zero.
void writeRegion(const std::filesystem::path& folder, RegionFile kind) {
    std::filesystem::create_directories(folder);
    if (kind == RegionFile::missing)
        return;
    Minecraft::BlockRegistry registry;
    Minecraft::Region region(registry, {0, 0}, 15);
    region.setBlocks({0, 0}, 0, 1, registry.getOrAdd(Minecraft::BlockState("minecraft:stone")));
    auto buffer = region.write();
    if (kind == RegionFile::withoutChunkZero) {
        buffer.seek(0);
        buffer.writeInt(0);
    }
    buffer.save(folder / "r.0.0.mca");
}

// Soft-check texts carry the place they were raised at after the message.
bool reported(const std::string& message) {
    const auto texts = Util::reportedAssertTexts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text.rfind(message, 0) == 0; });
}

struct BenchCase {
    const char* name;
    RegionFile kind;
    // Without the setting the bench reads from "region_test" in the user folder.
    bool folderSetting;
    bool written;
    bool reported;
    int exitCode;
};

class RegionBench : public RunnerTest, public ::testing::WithParamInterface<BenchCase> {};

TEST_P(RegionBench, CopiesChunkZeroOrSaysWhyNot) {
    const BenchCase wanted = GetParam();
    EXPECT_EXIT(([wanted] {
                    Harness::before = [wanted] {
                        quickStart("temp");
                        auto folder = Util::Config::userDataPath() / "region_test";
                        if (wanted.folderSetting) {
                            folder = Util::Config::userDataPath() / "regions";
                            Util::Config::instance().setString(Games::Temp::folderKey, folder.string());
                        }
                        writeRegion(folder, wanted.kind);
                    };
                    Harness::scenario = [wanted](Harness& runner) {
                        const auto folder = Games::Temp::regionFolder();
                        RUNNER_CHECK(folder == Util::Config::userDataPath() /
                                                   (wanted.folderSetting ? "regions" : "region_test"));
                        RUNNER_CHECK(front<Games::Temp>(runner) != nullptr);
                        runner.update();
                        runner.draw();
                        const auto copy = folder / "chunk0-0-fixed.nbt";
                        RUNNER_CHECK(std::filesystem::exists(copy) == wanted.written);
                        RUNNER_CHECK(reported("region tag not found") == wanted.reported);
                        if (!wanted.written)
                            return;
                        Util::Serialisation::Buffer file(folder / "r.0.0.mca");
                        Minecraft::BlockRegistry registry;
                        const auto region = Minecraft::Region::read(registry, file);
                        const auto tag = region.chunkTags.at({0, 0})->encoded();
                        const auto actual = fileBytes(copy);
                        RUNNER_CHECK(std::vector<uint8_t>(actual.begin(), actual.end()) ==
                                     std::vector<uint8_t>(tag.data(), tag.data() + tag.getSize()));
                    };
                    runGame<MenuHarness>({320, 240});
                }()),
                ::testing::ExitedWithCode(wanted.exitCode), "");
}

// A missing region file ends the game through the crash path, with a report,
// rather than running on with nothing to show.
INSTANTIATE_TEST_SUITE_P(Regions, RegionBench,
                         ::testing::Values(BenchCase{"Whole", RegionFile::whole, true, true, false, 0},
                                           BenchCase{"InTheDefaultFolder", RegionFile::whole, false, true, false, 0},
                                           BenchCase{"WithoutChunkZero", RegionFile::withoutChunkZero, true, false,
                                                     true, 0},
                                           BenchCase{"Missing", RegionFile::missing, true, false, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
