// Starts the game binary, waits for its window, closes it the way a window
// manager does and checks the exit code. Needs an X display (xvfb-run).
#include "Main.h"
#include "Main/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

TEST(WindowLifecycle, OpensTheTitledWindowAndExitsWithZeroWhenItCloses) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run under xvfb-run)";

    GameProcess game({.display = true});
    ASSERT_TRUE(game.started());
    // A loaded machine compiles the start-up shaders slowly; the limit only
    // keeps a broken build from running forever.
    const auto window = waitForWindow(Main::windowTitle(), game.id(), std::chrono::minutes(3));
    ASSERT_TRUE(window.has_value()) << "no window titled " << Main::windowTitle() << "\n" << game.output();

    // Let a few frames run before closing. A close that comes while the game
    // is still starting may be dropped with the start-up events, so it is
    // asked again, as a player would, until the game ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::optional<int> code;
    for (int attempt = 0; attempt < 60 && !code; ++attempt) {
        requestClose(window->window);
        code = game.waitForExit(std::chrono::seconds(3));
    }
    ASSERT_TRUE(code.has_value()) << "the game did not exit after its window closed\n" << game.output();
    EXPECT_EQ(*code, 0) << game.output();
}

} // namespace
