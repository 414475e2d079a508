// Without a display there is no OpenGL context: the game must say so, show
// its error box (which falls back to standard output) and end with code 0.
#include "Main/GameProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NoOpenGL, ThePlayerIsToldAndTheGameEndsWithZero) {
    GameProcess game({});
    ASSERT_TRUE(game.started());
    const auto code = game.waitForExit(std::chrono::minutes(3));
    ASSERT_TRUE(code.has_value()) << "the game did not end\n" << game.output();
    EXPECT_EQ(*code, 0) << game.output();
    EXPECT_NE(game.output().find("Could not initialise OpenGL.  Check your drivers are up to date and that you are "
                                 "using the dedicated graphics card"),
              std::string::npos)
        << game.output();
    // And, beside the advice, what the window system itself said.
    EXPECT_NE(game.output().find("The window system said: "), std::string::npos) << game.output();
}

} // namespace
