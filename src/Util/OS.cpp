#include "Util/OS.h"

#include <SDL2/SDL.h>

#include <csignal>
#include <fstream>
#include <iostream>

namespace Util::OS {

namespace {

bool readTracerPid() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stoi(line.substr(10)) != 0;
    }
    return false;
}

} // namespace

void runProtected(const std::function<void()>& body) {
    // The crash filter and its report join with the crash reporter; until then
    // the body runs as it is.
    body();
}

bool isDebuggerAttached() {
    static const bool attached = readTracerPid();
    return attached;
}

bool breakIfDebuggerAttached() {
    const bool attached = isDebuggerAttached();
    if (attached)
        std::raise(SIGTRAP);
    return attached;
}

void showErrorMessage(const std::string& text) {
    // The text goes to standard output too, where a player without a desktop
    // (or a test) can read it.
    std::cout << "Error: " << text << std::endl;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text.c_str(), nullptr);
}

} // namespace Util::OS
