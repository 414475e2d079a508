#include "Games/Runner.h"

#include "AssetRender/Game.h"
#include "Games/Autoplay/Player.h"
#include "Games/Campaign.h"
#include "Games/Components/Serialisation/Save/ExportPanel.h"
#include "Games/Default.h"
#include "Games/Logo.h"
#include "Games/ModelTest.h"
#include "Games/Performance/Coordinator.h"
#include "Games/Performance/TestCase.h"
#include "Games/Sandbox.h"
#include "Games/StabilityCheck.h"
#include "Games/Startup.h"
#include "Games/Temp.h"
#include "Games/Timeline.h"

#include "Display/Manager.h"
#include "Graphics/GLState.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Shaders/ProgramList.h"
#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Biomes/ImagePreload.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Input/Mappings.h"
#include "Util/Memory.h"
#include "Util/OS.h"
#include "Util/Performance/Timer.h"
#include "Util/Sentry.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/common.hpp>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <system_error>
#include <thread>

namespace Games {

namespace {

std::atomic<int64_t> quitWatchdogMilliseconds{5000};
// Set once the process has begun its normal exit: the watchdog then leaves
// the configuration to its own destructor.
std::atomic<bool> processExiting{false};

void markExiting() { processExiting = true; }

// The main thread is stuck somewhere in its shutdown, so nothing it owns may
// be touched from here, and running the exit-time destructors under its feet
// would crash. Save the settings (bounded: the store's lock could be held by
// the stuck thread) and end at once.
[[noreturn]] void endHungQuit() {
    std::fputs("quit did not finish in time; ending\n", stderr);
    if (!processExiting) {
        auto saved = std::make_shared<std::promise<void>>();
        auto done = saved->get_future();
        std::thread([saved] {
            Util::Config::instance().saveNow();
            saved->set_value();
        }).detach();
        done.wait_for(std::chrono::seconds(1));
    }
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

std::filesystem::path uniqueScreenshotPath(const std::filesystem::path& folder, const std::string& stamp,
                                           const std::function<bool(const std::filesystem::path&)>& taken) {
    auto path = folder / fmt::format("screenshot_{}.png", stamp);
    for (int suffix = 1; taken(path); ++suffix)
        path = folder / fmt::format("screenshot_{}_{}.png", stamp, suffix);
    return path;
}

Runner::Runner() {
    Graphics::disableDebugOutput();
    frameClock.restart();
    Display::Manager::applyVerticalSync();
    Display::Manager::chooseGraphicsDefaults();
    checkOpenGLVersion();
    autoplayer = Autoplay::createPlayer(Util::Config::instance().getString("autoplayer").value_or(""));
    // Closing the window asks here too (the kit turns the close into this
    // question), so a mode that asks the player first is heard before the
    // quit watchdog starts.
    // A signal (a logout, Ctrl-C in the terminal) ends the game without asking
    // about unsaved changes: nobody may be there to answer.
    getSignalShouldQuit().connect([this](bool& proceed) {
        proceed = proceed && (isQuitFromSignal() || modesAllowQuit()) && onQuitRequested();
    });
    registerGames();
}

// Every mode is one line here, in this order, as its class lands: "startup",
// "sandbox", "default", "logo", "model", "timeline", "temp", "campaign",
// "asset_render", "performance_test_case", "performance_coordinator",
// "stability" (e.g. addGame<Startup>("startup");).
void Runner::registerGames() {
    addGame<Startup>("startup");
    addGame<Sandbox>("sandbox");
    addGame<Default>("default");
    addGame<Logo>("logo");
    addGame<ModelTest>("model");
    addGame<Timeline>("timeline");
    addGame<Temp>("temp");
    addGame<Campaign>("campaign");
    addGame<AssetRender::Game>("asset_render");
    addGame<Performance::TestCase>("performance_test_case");
    addGame<Performance::Coordinator>("performance_coordinator");
    addGame<StabilityCheck>("stability");
}

Runner::~Runner() {
    // Modes and framebuffers hold GL objects and XAML views: they go while
    // the context and the UI kit still exist.
    fade.reset();
    postDrawHooks.clear();
    folderRequest.reset();
    fileRequest.reset();
    games.clear();
    framebuffers.clear();
    Game::releaseUIManager();
    Graphics::GUI::DHNoesis::Manager::shutdownKit();
}

void Runner::addGame(const std::string& name, Factory factory) { factories[name] = std::move(factory); }

void Runner::setQuitWatchdogDelayForTests(std::chrono::milliseconds delay) {
    quitWatchdogMilliseconds = delay.count();
}

void Runner::checkOpenGLVersion() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string version = fmt::format("{}.{}", major, minor);
    auto& sentry = Util::Sentry::instance();
    sentry.setContext("OpenGL Version String", text ? text : "");
    sentry.setContext("OpenGL Version Integer", version);
    if (major < 4 || (major == 4 && minor < 5))
        Util::OS::showErrorMessage(fmt::format(
            "Durnholt 2 requires OpenGL version 4.5 but you have version {}. The game will likely not work. Check "
            "that you are running the game with your dedicated graphics card and that your drivers are up to date.",
            version));
}

void Runner::setup() {
    Util::Sentry::instance().addBreadcrumb("checkpoint", "Runner::setup", "default");
    // Every program is built now, before anything is shown: a broken shader
    // stops the start with its report rather than in the middle of play, and
    // no view stalls on its first frame. A failure is not caught here; it
    // ends the start through the protected runner.
    if (Graphics::Shaders::precompileAtStart())
        Graphics::Shaders::Manager::instance().precompileAll();
    Graphics::GUI::DHNoesis::Manager::initialise(Game::uiFolder());
    auto& config = Util::Config::instance();
    Components::Serialisation::Save::ExportPanel::removeUnfinishedExports(config);
    // Read now, so that a damaged bindings file is told with the settings.
    Util::Input::mappings();
    // The main menu tells the player about their own files; a quick start
    // that would pass it by goes through it while there is something to tell.
    std::string first = "startup";
    if (config.getBool("quickstart") && !config.hasNotices())
        if (auto name = config.getString("quickstart_game"))
            first = *name;
    if (GameEntry* entry = startGame(first, nullptr))
        entry->game->onActivated();
    showCursor();
}

Runner::GameEntry* Runner::startGame(const std::string& name, std::shared_ptr<SharedData> sharedData) {
    Util::Sentry::instance().addBreadcrumb("checkpoint", fmt::format("Runner::startGame::{}", name), "default");
    const auto found = factories.find(name);
    if (found == factories.end()) {
        DH_ASSERT(false, "Next game to start not found");
        return nullptr;
    }
    games.push_back({found->second(*this), true, 1.0f});
    GameEntry& entry = games.back();
    entry.game->setup(getWindow(), std::move(sharedData));
    frameClock.restart();
    return &entry;
}

void Runner::update() {
    beginUpdateTiming();
    if (fade)
        advanceFade(frameClock.elapsed());
    frameClock.restart();
    if (switchPending) {
        serveSwitch();
        if (ending)
            return;
    }
    const auto size = getWindow()->getSize();
    std::vector<std::shared_ptr<Game>> active;
    for (const auto& entry : games)
        if (entry.active)
            active.push_back(entry.game);
    for (const auto& game : active) {
        Graphics::resetGLState(size.x, size.y);
        game->update();
        if (autoplayer && game == active.front())
            autoplayer->step(game->getRegistry());
    }
    servePathRequest(folderRequest, &Util::OS::chooseFolder);
    servePathRequest(fileRequest, &Util::OS::chooseFile);
    // The plant atlases decode on a thread from start-up; their upload is
    // done in a frame of the menus, so that Start Game does not wait for it.
    if (!biomesReady)
        biomesReady = Simulation::Biomes::makeBiomeManagerWhenDecoded();
    glFlush();
    endUpdateTiming();
}

void Runner::advanceFade(const Util::Time& elapsed) {
    if (!fade->update(elapsed))
        return;
    fade.reset();
    // A fade only runs while an incoming mode stands behind the outgoing one.
    if (games.size() < 2)
        return;
    popFrontGame();
    games.front().game->onActivated();
}

void Runner::popFrontGame() {
    games.pop_front();
    // The left mode's world, display and screens are gone by now; the driver
    // may still keep what its last frames used.
    Graphics::letGoOfQueuedFrames();
    Graphics::letGoOfLastDispatch();
    Util::Memory::releaseFree();
}

void Runner::serveSwitch() {
    // Cleared first: a mode set up below may ask for the next switch already.
    SwitchRequest request = std::move(pendingSwitch);
    pendingSwitch = SwitchRequest();
    switchPending = false;
    if (request.name.empty()) {
        endGame();
        return;
    }
    // An unknown name is reported by startGame; the running mode stays.
    if (!startGame(request.name, std::move(request.sharedData)))
        return;
    fade = std::make_shared<Util::Animation<float>>(&games.front().opacity, 0.0f, request.duration, 3);
    frameClock.restart();
    advanceFade(frameClock.elapsed());
}

// A switch to no mode ends the game the way closing the window does: the
// frame loop stops, cleanup shuts every mode down, the start-up body ends the
// services and the configuration is saved as the process exits with 0.
void Runner::endGame() {
    ending = true;
    onQuitRequested();
    quit();
}

void Runner::servePathRequest(std::unique_ptr<PathSignal>& request,
                              std::optional<std::filesystem::path> (*choose)(Kit::Window*)) {
    if (!request)
        return;
    // Taken off first, so a slot that asks again gets a request of its own.
    auto served = std::move(request);
    served->emit(choose(getWindow().get()));
}

void Runner::draw() {
    if (ending)
        return;
    Util::OS::runProtected([this] {
        Util::Performance::Timer timer("Runner::draw");
        drawGames();
    });
}

size_t Runner::prepareFramebuffers(size_t activeCount) {
    const auto size = getWindow()->getSize();
    if (!framebuffers.empty() && framebuffers.front()->getSize() != glm::max(size, glm::ivec2(4)))
        framebuffers.clear();
    while (framebuffers.size() < activeCount) {
        Util::Sentry::instance().addBreadcrumb("stat.windowSize", fmt::format("{}x{}", size.x, size.y), "default");
        const auto format =
            Kit::gl::Fbo::Format().colorTexture().depthBuffer().stencilBuffer(true).samples(0).label("mode");
        framebuffers.push_back(Kit::gl::Fbo::create(std::max(size.x, 4), std::max(size.y, 4), format));
    }
    return framebuffers.size();
}

void Runner::drawGames() {
    const auto size = getWindow()->getSize();
    Graphics::resetGLState(size.x, size.y);
    beginRenderTiming();

    std::vector<std::shared_ptr<Game>> active;
    const GameEntry* firstActive = nullptr;
    for (const auto& entry : games)
        if (entry.active) {
            active.push_back(entry.game);
            if (!firstActive)
                firstActive = &entry;
        }
    prepareFramebuffers(active.size());

    if (active.size() == 1 && !screenshotPath) {
        active.front()->draw();
    } else if (active.empty()) {
        // Nothing runs (the first mode could not start): show black.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        for (size_t k = 0; k < active.size(); ++k) {
            framebuffers[k]->bind();
            active[k]->draw();
            Kit::gl::Fbo::unbindFramebuffer();
        }
        Graphics::resetGLState(size.x, size.y);
        if (framebuffers.size() >= 2)
            composite(firstActive->opacity);
        else
            framebuffers.front()->blitToScreen(framebuffers.front()->getBounds(), framebuffers.front()->getBounds(),
                                               GL_NEAREST, GL_COLOR_BUFFER_BIT);
    }
    if (screenshotPath) {
        if (!active.empty())
            writeScreenshot();
        screenshotPath.reset();
    }
    if (!active.empty())
        for (const auto& hook : std::vector<std::shared_ptr<PostDrawHook>>(postDrawHooks))
            hook->afterDraw(active);
    // No wait for the GPU here: the frame's times come from timestamp
    // queries read a frame late, and the swap waits for what it shows.
    endRenderTiming();
}

void Runner::composite(float texture1Opacity) {
    const auto size = getWindow()->getSize();
    Kit::gl::ScopedBlendAlpha blend;
    Kit::gl::ScopedViewport viewport(0, 0, size.x, size.y);
    Kit::gl::ScopedMatrices matrices;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const auto program = Graphics::Shaders::Manager::instance().getProgram("game.vert", "game.frag");
    Kit::gl::ScopedGlslProg bound(program);
    program->uniform("texture1", 0);
    program->uniform("texture2", 1);
    program->uniform("texture1Opacity", texture1Opacity);
    Kit::gl::setMatrices(Kit::CameraOrtho(0, float(size.x), float(size.y), 0, -1024, 1024));
    std::vector<std::unique_ptr<Kit::gl::ScopedTextureBind>> textures;
    for (size_t unit = 0; unit < framebuffers.size(); ++unit)
        textures.push_back(std::make_unique<Kit::gl::ScopedTextureBind>(*framebuffers[unit]->getColorTexture(),
                                                                         static_cast<uint8_t>(unit)));
    Kit::gl::drawSolidRect(Kit::Rectf(0, 0, float(size.x), float(size.y)), {0, 1}, {1, 0});
}

// The first active mode's own picture, without the others and the composite.
// A shot that cannot be written is reported and dropped; the game goes on.
void Runner::writeScreenshot() {
    const auto& framebuffer = framebuffers.front();
    try {
        std::filesystem::create_directories(screenshotPath->parent_path());
        Kit::writeImage(*screenshotPath, framebuffer->readPixels8u(framebuffer->getBounds()));
    } catch (const std::exception& error) {
        Util::reportError(fmt::format("could not write screenshot {}: {}", screenshotPath->string(), error.what()));
    }
}

void Runner::keyDown(Kit::KeyEvent event) {
    for (const auto& entry : std::deque<GameEntry>(games))
        if (entry.active)
            entry.game->keyDown(event);
}

void Runner::resize() {
    for (const auto& entry : std::deque<GameEntry>(games))
        if (entry.active)
            entry.game->resize();
}

bool Runner::atRest() const {
    return !ending && !switchPending && !fade && !folderRequest && !fileRequest && !screenshotPath &&
           games.size() == 1 && games.front().active && games.front().game->atRest();
}

void Runner::cleanup() {
    for (auto& entry : games)
        entry.game->shutdown();
    Util::Sentry::instance().addBreadcrumb("checkpoint", "shutdown", "default");
}

void Runner::request(int kind, SwitchRequest request) {
    switch (kind) {
    case requestQuit:
        onQuitRequested();
        Kit::App::quit();
        break;
    case requestSwitch:
        pendingSwitch = std::move(request);
        switchPending = true;
        break;
    default:
        break;
    }
}

void Runner::addPostDrawHook(std::shared_ptr<PostDrawHook> hook) { postDrawHooks.push_back(std::move(hook)); }

void Runner::setFrameRate(float rate) {
    frameRate = rate;
    Kit::App::setFrameRate(rate);
}

std::filesystem::path Runner::requestScreenshot() {
    const auto path = uniqueScreenshotPath(Util::Config::exportsPath(), Util::timestampString(),
                                           [this](const std::filesystem::path& candidate) {
                                               std::error_code error;
                                               return candidate == lastScreenshotPath ||
                                                      std::filesystem::exists(candidate, error);
                                           });
    lastScreenshotPath = path;
    screenshotPath = path;
    return path;
}

Runner::PathSignal& Runner::requestFolderDialog() {
    folderRequest = std::make_unique<PathSignal>();
    return *folderRequest;
}

Runner::PathSignal& Runner::requestFileDialog() {
    fileRequest = std::make_unique<PathSignal>();
    return *fileRequest;
}

bool Runner::modesAllowQuit() {
    bool allowed = true;
    for (const auto& entry : games)
        allowed = entry.game->allowsQuit() && allowed;
    return allowed;
}

bool Runner::onQuitRequested() {
    bool expected = false;
    if (quitRequested.compare_exchange_strong(expected, true)) {
        std::atexit(markExiting);
        const auto delay = std::chrono::milliseconds(quitWatchdogMilliseconds.load());
        std::thread([delay] {
            std::this_thread::sleep_for(delay);
            endHungQuit();
        }).detach();
    }
    return true;
}

} // namespace Games
