#include "Main.h"

#include "Analytics/Service.h"
#include "Games/Runner.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/OS.h"
#include "Util/Performance/ProgramClock.h"
#include "Util/Performance/ThreadRegistration.h"
#include "Util/Sentry.h"
#include "Util/SteamClient.h"

#include <algorithm>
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

// The "crash_reporting_enabled" setting (default true), read once at start-up;
// changing it later takes effect at the next start.
bool crashReportingEnabled() { return Util::Config::instance().getBool("crash_reporting_enabled", true); }

// Where crash reports may be sent besides the reports folder. The address is a
// setting, empty by default, so nothing leaves the machine unless it is set.
std::string crashReportingAddress() { return Util::Config::instance().getString("crash_reporting_dsn").value_or(""); }

Kit::FullScreenOptions windowedOptions() {
    return Kit::FullScreenOptions().kiosk(true).secondaryDisplayBlank(false).exclusiveMode(false);
}

} // namespace

std::string windowTitle() { return std::string("Durnholt 2 v") + version; }

void applyWindowMode(Kit::App::Settings* settings, const WindowSettings& window) {
    switch (window.fullscreen) {
    case 0:
        settings->setFullScreen(false, windowedOptions());
        settings->setWindowSize({std::max(window.screenWidth, 640), std::max(window.screenHeight, 480)});
        settings->setWindowPos({std::max(window.screenX, 0), std::max(window.screenY, 4)});
        settings->setBorderless(false);
        break;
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

void prepareSettings(Kit::App::Settings* settings) { applyWindowMode(settings, readWindowSettings()); }

int start() {
    Util::Performance::setProgramStart();
    Util::Performance::ThreadRegistration mainThread("main");
    auto& sentry = Util::Sentry::instance();
    if (crashReportingEnabled())
        sentry.init({crashReportingAddress(), {}});
    sentry.addBreadcrumb("checkpoint", "Main::start", "default");
    sentry.setContext("Graphics Card", Util::OS::graphicsCardDescription());
    Util::OS::setTimerResolution();
    Util::SteamClient::instance();

    std::optional<std::string> openGLFailure;
    {
        // Lives exactly as long as the kit runs. Leaving this scope destroys
        // the renderer, then the service, which stops and joins its thread.
        Analytics::Service analytics;
        registerConfigDefaults();
        {
            auto renderer = makeRenderer();
            try {
                Kit::App::launch<Games::Runner>(renderer, windowTitle(), &prepareSettings);
            } catch (const Kit::RendererAllocationException& exception) {
                Util::reportError(std::string("OpenGL could not initialise: ") + exception.what());
                openGLFailure = openGLFailureMessage;
            }
        }
    }
    if (openGLFailure)
        Util::OS::showErrorMessage(*openGLFailure);
    sentry.close();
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
