#include "Main.h"

#include "Util/OS.h"

int main() {
    Util::OS::runProtected([] { Main::start(); });
    return 0;
}
