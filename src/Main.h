#pragma once

#include "Platform/Kit/App.h"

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
// 640x480 at a position of at least (0, 4), 1 exclusive full screen, 2 a
// borderless 1920x1080 window at the origin, anything else the kit's default.
// The frame rate is 60 in every case.
void applyWindowMode(Kit::App::Settings* settings, const WindowSettings& window);

// The settings function handed to the kit: reads the window settings and
// applies them.
void prepareSettings(Kit::App::Settings* settings);

// The start-up body; returns 0.
int start();

} // namespace Main

// Enters the registered defaults of the configuration keys that start-up needs.
void registerConfigDefaults();
