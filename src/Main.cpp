#include "Main.h"

#include "Analytics/Service.h"
#include "Games/Runner.h"
#include "Simulation/Biomes/ImagePreload.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/OS.h"
#include "Util/Performance/ProgramClock.h"
#include "Util/Performance/ThreadRegistration.h"
#include "Util/Sentry.h"
#include "Util/SteamClient.h"
#include "Util/UserFolderError.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>

namespace Main {

namespace {

constexpr const char* openGLFailureMessage =
    "Could not initialise OpenGL.  Check your drivers are up to date and that you are using the dedicated "
    "graphics card";

// No inline defaults: the registered ones decide.
WindowSettings readWindowSettings() {
    auto& config = Util::Config::instance();
    WindowSettings window;
    window.fullscreen = config.getInt("fullscreen");
    window.screenWidth = config.getInt("screen_width");
    window.screenHeight = config.getInt("screen_height");
    window.screenX = config.getInt("screen_x");
    window.screenY = config.getInt("screen_y");
    return window;
}

Kit::RendererRef makeRenderer() {
    Kit::RendererGl::Options options;
    options.core(true)
        .version(4, 5)
        .msaa(4)
        .enableStencil(true)
        .colorBits(8)
        .depthBits(24)
        .debugContext(false)
        .multiGpuMode(false);
    return std::make_shared<Kit::RendererGl>(options);
}

// Where crash reports may be sent besides the reports folder. The address is a
// setting, empty by default, so nothing leaves the machine unless it is set.
std::string crashReportingAddress() { return Util::Config::instance().getString("crash_reporting_dsn").value_or(""); }

// A window that cannot be placed on the player's display is no use: the
// settings may hold any size or place (another monitor, a hand edit).
void fitToDisplay(glm::ivec2& size, glm::ivec2& pos, const Kit::Area& usable) {
    const int left = std::max(usable.x1, 0);
    const int top = std::max(usable.y1, 4);
    size.x = std::max(std::min(size.x, usable.x2 - left), 640);
    size.y = std::max(std::min(size.y, usable.y2 - top), 480);
    pos.x = std::max(std::min(pos.x, usable.x2 - size.x), left);
    pos.y = std::max(std::min(pos.y, usable.y2 - size.y), top);
}

// SIGTERM (a logout, a process manager) and SIGINT (Ctrl-C in a terminal) end
// the game the way closing its window does, so the settings are saved.
extern "C" void quitOnSignal(int) { Kit::App::requestQuitFromSignal(); }

void installQuitSignals() {
    struct sigaction action {};
    action.sa_handler = quitOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Without the user folder there is nowhere to keep settings, saves or reports.
void tellUserFolderFailure(const Util::UserFolderError& error) {
    std::cerr << error.describe() << std::endl;
    Util::OS::showErrorMessage(error.describe());
}

Kit::FullScreenOptions windowedOptions() {
    return Kit::FullScreenOptions().kiosk(true).secondaryDisplayBlank(false).exclusiveMode(false);
}

} // namespace

std::string windowTitle() { return std::string("Durnholt 2 v") + version; }

void applyWindowMode(Kit::App::Settings* settings, const WindowSettings& window,
                     const std::optional<Kit::Area>& usable) {
    switch (window.fullscreen) {
    case 0: {
        glm::ivec2 size{std::max(window.screenWidth, 640), std::max(window.screenHeight, 480)};
        glm::ivec2 pos{std::max(window.screenX, 0), std::max(window.screenY, 4)};
        if (usable)
            fitToDisplay(size, pos, *usable);
        settings->setFullScreen(false, windowedOptions());
        settings->setWindowSize(size);
        settings->setWindowPos(pos);
        settings->setBorderless(false);
        break;
    }
    case 1:
        settings->setFullScreen(true,
                                Kit::FullScreenOptions().kiosk(true).secondaryDisplayBlank(false).exclusiveMode(true));
        settings->setBorderless(false);
        break;
    case 2:
        settings->setFullScreen(false, windowedOptions());
        settings->setWindowSize({1920, 1080});
        settings->setWindowPos({0, 0});
        settings->setBorderless(true);
        break;
    default:
        break;
    }
    settings->setFrameRate(60.0f);
}

void prepareSettings(Kit::App::Settings* settings) {
    const auto window = readWindowSettings();
    applyWindowMode(settings, window, Kit::usableDisplayBounds({window.screenX, window.screenY}));
}

bool startServices() {
    // The configuration comes first so that, made first, it is destroyed last
    // at exit, after the crash reporter and the Steam client: its writer's
    // final save of config.json is the process's last act.
    Util::Config* config = nullptr;
    try {
        config = &Util::Config::instance();
    } catch (const Util::UserFolderError& error) {
        tellUserFolderFailure(error);
        return false;
    }
    auto& sentry = Util::Sentry::instance();
    // Read this once: changing it takes effect at the next start.
    if (config->getBool("crash_reporting_enabled", true))
        sentry.init({crashReportingAddress(), {}});
    // Found while reading the settings, before there was anyone to tell.
    for (const auto& problem : config->loadProblems())
        sentry.captureException("settings_error", problem);
    sentry.addBreadcrumb("checkpoint", "Main::start", "default");
    sentry.setContext("Graphics Card", Util::OS::graphicsCardDescription());
    Util::OS::setTimerResolution();
    Util::SteamClient::instance();
    return true;
}

int start() {
    installQuitSignals();
    Util::Performance::setProgramStart();
    Util::Performance::ThreadRegistration mainThread("main");
    if (!startServices())
        return 1;

    std::optional<std::string> openGLFailure;
    {
        // Lives exactly as long as the kit runs. Leaving this scope destroys
        // the renderer, then the service, which stops and joins its thread.
        Analytics::Service analytics;
        registerConfigDefaults();
        // The first world needs the plant atlases; their decoding takes
        // seconds, so it starts now and runs while the menu is shown.
        Simulation::Biomes::preloadBiomeImages();
        {
            auto renderer = makeRenderer();
            try {
                Kit::App::launch<Games::Runner>(renderer, windowTitle(), &prepareSettings);
            } catch (const Kit::RendererAllocationException& exception) {
                Util::reportError(std::string("OpenGL could not initialise: ") + exception.what());
                // The window system's own words help the player (and whoever
                // they ask) more than the advice alone.
                openGLFailure = std::string(openGLFailureMessage) + "\n\nThe window system said: " + exception.what();
            }
        }
    }
    if (openGLFailure)
        Util::OS::showErrorMessage(*openGLFailure);
    Util::Sentry::instance().close();
    return 0;
}

} // namespace Main

void registerConfigDefaults() {
    auto& config = Util::Config::instance();
    config.setDefault("fullscreen", 1);
    config.setDefault("tutorial_visible", true);
    config.setDefault("vertical_sync", false);
    config.setDefault("screen_width", 1024);
    config.setDefault("screen_height", 768);
    config.setDefault("screen_x", 50);
    config.setDefault("screen_y", 50);
    config.setDefault("meshes_production", true);
    config.setDefault("quickstart", false);
}
