/*
 * Runs the application from SDL start-up to shutdown. The constructor takes the settings that
 * launch left in pendingSettings and opens the window; run then calls setup, repeats frames until
 * quitRequested is set, and calls cleanup. A frame handles input, handed-over work, update and
 * draw, in that order. Window closes and signals both go through requestQuitFromWindow, where
 * slots may refuse, while quit sets the flag directly.
 */
#include "Platform/Kit/App.h"

#include <SDL2/SDL.h>

#include <thread>

namespace Kit {

thread_local App::Settings* App::pendingSettings = nullptr;
App* App::instance = nullptr;
std::atomic<bool> App::quitSignalled{false};
// A handler may interrupt the very thread that holds a lock, so an atomic built on one could hang.
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets the quit flag");

void App::requestQuitFromSignal() { quitSignalled = true; }

App::Settings::Settings(RendererRef renderer, std::string title) {
    format.renderer = renderer ? std::move(renderer) : std::make_shared<RendererGl>();
    format.title = std::move(title);
}

void App::Settings::setFullScreen(bool fullScreen, const FullScreenOptions& options) {
    format.fullScreen = fullScreen;
    format.fullScreenOptions = options;
}

App::LaunchScope::LaunchScope() {
    // Set before SDL_Init, or SDL would catch SIGINT and SIGTERM itself and report them as
    // SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
        throw RendererAllocationException(SDL_GetError());
}

App::LaunchScope::~LaunchScope() { SDL_Quit(); }

App::App() {
    if (!pendingSettings)
        throw std::logic_error("Kit::App must be constructed through App::launch");
    const Settings& settings = *pendingSettings;
    window = std::make_shared<Window>(settings.getWindowFormat());
    frameRate = settings.getFrameRate();
    instance = this;
    keyDownConnection = window->getSignalKeyDown().connect([this](KeyEvent& event) { keyDown(event); });
    resizeConnection = window->getSignalResize().connect([this] { resize(); });
    window->getSignalClose().connect([this] { requestQuitFromWindow(); });
}

App::~App() {
    if (instance == this)
        instance = nullptr;
}

double App::getElapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
}

// At rest the work waits for the next rest frame: what is handed over this
// way (the developer windows' next frame) is drawn work, not input.
void App::dispatchAsync(std::function<void()> fn) {
    std::lock_guard lock(dispatchMutex);
    dispatched.push_back(std::move(fn));
}

void App::runDispatched() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(dispatchMutex);
        // Swapped out so that the work runs unlocked: a function that calls dispatchAsync would
        // otherwise deadlock. What it adds waits for the next frame.
        ready.swap(dispatched);
    }
    for (auto& fn : ready)
        fn();
}

void App::requestQuitFromWindow() {
    // Slots answer by changing this through the reference; with none connected the quit goes
    // ahead.
    bool proceed = true;
    shouldQuit.emit(proceed);
    if (proceed)
        quitRequested = true;
}

void App::pollEvents() {
    // Reading and clearing in one step means a refused signal is asked about once, not every
    // frame.
    if (quitSignalled.exchange(false)) {
        quitFromSignal = true;
        requestQuitFromWindow();
        quitFromSignal = false;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        lastEvent = std::chrono::steady_clock::now();
        if (event.type == SDL_QUIT)
            requestQuitFromWindow();
        else
            window->handleEvent(event);
    }
    window->flushPendingKeyDown();
}

void App::runFrame() {
    pollEvents();
    runDispatched();
    // A quit found here skips the drawing, but one asked for in update still finishes its frame.
    if (quitRequested)
        return;
    update();
    window->makeCurrent();
    draw();
    window->getSignalDraw().emit();
    window->getSignalPostDraw().emit();
    window->swapBuffers();
    ++frameCount;
}

void App::run() {
    startTime = std::chrono::steady_clock::now();
    setup();
    lastEvent = startTime;
    auto nextFrame = std::chrono::steady_clock::now();
    while (!quitRequested) {
        runFrame();
        waitForNextFrame(nextFrame);
    }
    cleanup();
}

void App::waitForNextFrame(std::chrono::steady_clock::time_point& nextFrame) {
    using Clock = std::chrono::steady_clock;
    // Passing no event leaves whatever arrived in the queue for pollEvents; at 4 frames a second
    // the wait is at most 250 ms.
    if (!quitRequested && resting()) {
        // An event ends the wait at once, so input is answered without delay;
        // a quit asked for by a signal waits at most one rest period.
        SDL_WaitEventTimeout(nullptr, int(1000.0f / restFrameRate));
        nextFrame = Clock::now();
        return;
    }
    // Hold the frame rate; a late frame starts the next one at once rather
    // than trying to catch up.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(frameRate, 1.0f)));
    // At 60 frames a second this adds about 16.7 ms, so a frame that took 10 ms sleeps for the
    // other 6.7.
    nextFrame += period;
    const auto now = Clock::now();
    if (nextFrame > now)
        std::this_thread::sleep_until(nextFrame);
    else
        nextFrame = now;
}

} // namespace Kit
