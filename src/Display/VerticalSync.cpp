/*
 * Reads the setting anew on each call, so a changed setting takes effect only when this runs
 * again; without an application it does nothing.
 */
#include "Display/VerticalSync.h"

#include "Platform/Kit/App.h"
#include "Util/Config.h"

namespace Display {

void applyVerticalSync() {
    const bool sync = Util::Config::instance().getBool("vertical_sync");
    if (auto* app = Kit::App::get())
        app->getWindow()->setSwapInterval(sync ? 1 : 0);
}

} // namespace Display
