#pragma once

#include "Platform/Kit/EventSignal.h"
#include "Platform/Kit/Window.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kit {

// The application: owns the window, runs the frame loop at a fixed rate and
// calls the virtual hooks. launch<T>() follows the kit's fixed order: settings
// record, the settings function, construction (the base constructor makes the
// window and its context), setup, frame loop, cleanup.
class App {
public:
    class Settings {
    public:
        Settings(RendererRef renderer, std::string title);

        void setWindowSize(glm::ivec2 size) { format.size = size; }
        glm::ivec2 getWindowSize() const { return format.size; }
        // Marks the position as specified; unspecified windows are centred.
        void setWindowPos(glm::ivec2 pos) { format.pos = pos; format.posSpecified = true; }
        glm::ivec2 getWindowPos() const { return format.pos; }
        bool isWindowPosSpecified() const { return format.posSpecified; }
        void setFullScreen(bool fullScreen, const FullScreenOptions& options = {});
        bool isFullScreen() const { return format.fullScreen; }
        const FullScreenOptions& getFullScreenOptions() const { return format.fullScreenOptions; }
        void setBorderless(bool borderless = true) { format.borderless = borderless; }
        bool isBorderless() const { return format.borderless; }
        void setResizable(bool resizable) { format.resizable = resizable; }
        void setTitle(const std::string& title) { format.title = title; }
        const std::string& getTitle() const { return format.title; }
        void setFrameRate(float rate) { frameRate = rate; }
        float getFrameRate() const { return frameRate; }
        void setQuit(bool value = true) { quit = value; }
        bool getQuit() const { return quit; }
        const RendererRef& getRenderer() const { return format.renderer; }
        const WindowFormat& getWindowFormat() const { return format; }

    private:
        WindowFormat format;
        float frameRate = 60.0f;
        bool quit = false;
    };

    using SettingsFn = std::function<void(Settings*)>;

    // Runs an application of type T to its end. The settings function sees the
    // record before the window exists. RendererAllocationException from the
    // window's creation leaves launch with nothing constructed of T itself.
    template <typename T>
    static void launch(RendererRef renderer, const std::string& title, const SettingsFn& prepare) {
        LaunchScope scope;
        Settings settings(std::move(renderer), title);
        if (prepare)
            prepare(&settings);
        if (settings.getQuit())
            return;
        pendingSettings = &settings;
        std::unique_ptr<App> app = std::make_unique<T>();
        pendingSettings = nullptr;
        app->run();
    }

    App();
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    virtual void keyDown(KeyEvent) {}
    virtual void resize() {}
    virtual void cleanup() {}
    // Whether nothing on screen moves or waits to change without input: the
    // loop then draws only when an event arrives, or at restFrameRate, once
    // restAfter has passed since the last event.
    virtual bool atRest() const { return false; }

    // Frames a second while at rest: enough for a change that comes without
    // input (a file found, a setting applied) to show within a moment.
    static constexpr float restFrameRate = 4.0f;
    // Input since this long ago holds the full rate: what it set going (a
    // hover's change, a resize that the pages follow after some frames)
    // is drawn out before the loop rests.
    static constexpr std::chrono::milliseconds restAfter{1000};
    // Whether the loop draws at the rest rate now.
    bool resting() const { return atRest() && std::chrono::steady_clock::now() - lastEvent >= restAfter; }
    // When the window system last sent anything.
    std::chrono::steady_clock::time_point lastEventTime() const { return lastEvent; }

    static App* get() { return instance; }

    const WindowRef& getWindow() const { return window; }
    float getFrameRate() const { return frameRate; }
    void setFrameRate(float rate) { frameRate = rate; }
    double getElapsedSeconds() const;
    uint64_t getElapsedFrames() const { return frameCount; }
    void showCursor(bool show = true) { window->showCursor(show); }

    // Ends the frame loop after the current frame.
    void quit() { quitRequested = true; }
    // Asks the running (or next) application to end as if its window were
    // closed. Safe to call from a signal handler.
    static void requestQuitFromSignal();

    // Asked when the window closes; a slot returning false keeps the app running.
    EventSignal<bool&>& getSignalShouldQuit() { return shouldQuit; }
    // While the should-quit question is asked: whether the request came from
    // a signal rather than the window, where nobody is there to answer.
    bool isQuitFromSignal() const { return quitFromSignal; }

    // Runs fn on the main thread at the start of the next frame; callable from any thread.
    void dispatchAsync(std::function<void()> fn);

private:
    struct LaunchScope {
        LaunchScope();
        ~LaunchScope();
    };

    void run();
    void runFrame();
    // Sleeps to the next frame's start: at the frame rate, or at rest until
    // an event arrives or the rest rate's period has passed.
    void waitForNextFrame(std::chrono::steady_clock::time_point& nextFrame);
    void pollEvents();
    void requestQuitFromWindow();
    void runDispatched();

    static thread_local Settings* pendingSettings;
    static std::atomic<bool> quitSignalled;
    static App* instance;

    WindowRef window;
    float frameRate = 60.0f;
    bool quitRequested = false;
    bool quitFromSignal = false;
    uint64_t frameCount = 0;
    std::chrono::steady_clock::time_point startTime;
    std::chrono::steady_clock::time_point lastEvent;
    EventSignal<bool&> shouldQuit;
    ScopedConnection keyDownConnection, resizeConnection;

    std::mutex dispatchMutex;
    std::vector<std::function<void()>> dispatched;
};

} // namespace Kit
