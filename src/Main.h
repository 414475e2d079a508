#pragma once

#include "Platform/Kit/App.h"

#include <optional>
#include <string>

namespace Main {

// The program version: the window title and the crash reporter's release.
inline constexpr const char* version = "0.1.0.1";

// "Durnholt 2 v" followed directly by the version.
std::string windowTitle();

// The window-mode settings as the configuration holds them.
struct WindowSettings {
    int fullscreen = 1;
    int screenWidth = 1024;
    int screenHeight = 768;
    int screenX = 50;
    int screenY = 50;
};

// Applies a window mode to the kit's settings record: 0 a window of at least
// 640x480 at a position of at least (0, 4), fitted into the display's usable
// bounds when they are known; 1 exclusive full screen, 2 a borderless
// 1920x1080 window at the origin, anything else the kit's default. The frame
// rate is 60 in every case.
void applyWindowMode(Kit::App::Settings* settings, const WindowSettings& window,
                     const std::optional<Kit::Area>& usable = std::nullopt);

// The settings function handed to the kit: reads the window settings and
// applies them.
void prepareSettings(Kit::App::Settings* settings);

// The start-up steps before the kit: the configuration, then crash reporting
// when "crash_reporting_enabled" allows it, the "Main::start" breadcrumb, the
// graphics card context, the timer resolution and the Steam client, in that
// order. False, after telling the player, when the user folder cannot be made.
bool startServices();

// The start-up body; returns the exit code: 0, or 1 when the user folder
// cannot be made.
int start();

} // namespace Main

// Enters the registered defaults of the configuration keys that start-up needs.
void registerConfigDefaults();
