#pragma once

#include "Games/Controller.h"
#include "Games/Game.h"
#include "Games/SharedData.h"
#include "Platform/Kit/App.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Util/Animation.h"
#include "Util/Clock.h"
#include "Util/Performance/TimestampRing.h"
#include "Util/Signal.h"
#include "Util/Singleton.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Games {

namespace Autoplay {
class Player;
}

// "screenshot_<stamp>.png" in the folder, with "_1", "_2", ... added while
// `taken` says a name is in use, so that two shots in one second both survive.
std::filesystem::path uniqueScreenshotPath(const std::filesystem::path& folder, const std::string& stamp,
                                           const std::function<bool(const std::filesystem::path&)>& taken);

// The application: the game modes by name, the running modes, the switch
// between them with its cross-fade, the per-frame timing, and the requests
// modes make through the controller. Main thread only, except the quit
// watchdog.
class Runner : public Kit::App, public Controller, public Util::OptionalSingleton<Runner> {
public:
    using Factory = std::function<std::shared_ptr<Game>(Controller&)>;
    using PathSignal = Util::Signal<std::optional<std::filesystem::path>>;

    struct GameEntry {
        std::shared_ptr<Game> game;
        bool active = true;
        float opacity = 1.0f;
    };

    Runner();
    ~Runner() override;

    // The running runner, or null (the kit's App::get names the same object
    // as an application).
    using Util::OptionalSingleton<Runner>::get;

    void setup() override;
    void update() override;
    void draw() override;
    void keyDown(Kit::KeyEvent event) override;
    void resize() override;
    void cleanup() override;
    // While one mode runs that says it is at rest, with no switch, fade,
    // dialog or screenshot pending: the frame loop then draws at the rest rate.
    bool atRest() const override;

    // Starts the mode and sets it up; null (after a report) for an unknown name.
    GameEntry* startGame(const std::string& name, std::shared_ptr<SharedData> sharedData);

    void request(int kind, SwitchRequest request) override;
    void addPostDrawHook(std::shared_ptr<PostDrawHook> hook) override;
    void setFrameRate(float rate) override;
    std::filesystem::path requestScreenshot() override;
    // A new request replaces one still pending, whose slots are then never called.
    PathSignal& requestFolderDialog();
    PathSignal& requestFileDialog();

    // Connected to the kit's quit signals; the first call starts the watchdog.
    bool onQuitRequested();
    // Asks every running mode whether the window may close now.
    bool modesAllowQuit();

    template <typename T>
    void addGame(const std::string& name) {
        addGame(name, [](Controller& controller) { return std::make_shared<T>(controller); });
    }
    void addGame(const std::string& name, Factory factory);

    const std::deque<GameEntry>& getGames() const { return games; }
    // The player named by "autoplayer", or null.
    Autoplay::Player* getAutoplayer() const { return autoplayer.get(); }
    const std::vector<Kit::gl::FboRef>& getFramebuffers() const { return framebuffers; }
    float getFrameRate() const { return frameRate; }
    double framePeriod() const;

    // How long a quit may take before the watchdog ends the process (5 s).
    // Tests shorten it; the game never does.
    static void setQuitWatchdogDelayForTests(std::chrono::milliseconds delay);

private:
    void registerGames();
    void checkOpenGLVersion();

    void advanceFade(const Util::Time& elapsed);
    void popFrontGame();
    void serveSwitch();
    void servePathRequest(std::unique_ptr<PathSignal>& request,
                          std::optional<std::filesystem::path> (*choose)(Kit::Window*));
    void endGame();

    void drawGames();
    size_t prepareFramebuffers(size_t activeCount);
    void composite(float texture1Opacity);
    void writeScreenshot();

    void beginUpdateTiming();
    void endUpdateTiming();
    void beginRenderTiming();
    double endRenderTiming();
    void reportFrameTiming(const std::vector<Util::Performance::TimestampResult>& stamps, bool late);

    std::map<std::string, Factory> factories;
    // A deque: the fade holds the address of the first entry's opacity while
    // later entries are appended.
    std::deque<GameEntry> games;
    std::vector<Kit::gl::FboRef> framebuffers;
    std::vector<std::shared_ptr<PostDrawHook>> postDrawHooks;
    std::shared_ptr<Util::Animation<float>> fade;
    Util::Clock frameClock;
    bool switchPending = false;
    std::optional<std::filesystem::path> screenshotPath;
    std::filesystem::path lastScreenshotPath;
    float frameRate = 60.0f;
    SwitchRequest pendingSwitch;
    std::unique_ptr<PathSignal> folderRequest, fileRequest;
    double frameStart = 0, nextFrameDue = 0, previousFrameStart = 0, renderStart = 0;
    double renderTime = 0, updateTime = 0, frameTime = 0;
    std::optional<Util::Performance::Batch> timingBatch;
    std::atomic<bool> quitRequested{false};
    // Set by a switch to no mode: the frame loop ends and nothing more is drawn.
    bool ending = false;
    // The biome manager is made (its atlases uploaded) while the menus show.
    bool biomesReady = false;
    std::unique_ptr<Autoplay::Player> autoplayer;
};

} // namespace Games
