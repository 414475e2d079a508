/*
 * Starts the program through a protecting wrapper and hands its result back as the process exit
 * code.
 */
#include "Main.h"

#include "Util/OS.h"

int main() {
    int code = 0;
    Util::OS::runProtected([&code] { code = Main::start(); });
    return code;
}
