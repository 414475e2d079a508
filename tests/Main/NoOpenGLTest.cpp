// Without a display there is no OpenGL context: the game must say so, show
// its error box (which falls back to standard output) and end with code 0.
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(NoOpenGL, ThePlayerIsToldAndTheGameEndsWithZero) {
    TempFolder userFolder;
    std::filesystem::create_directories(userFolder / "Durnholt 2");
    // Nothing of this run may try to reach the network.
    std::ofstream(userFolder / "Durnholt 2" / "config.json") << "{\"analytics_enabled\": \"false\",}\n";

    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME='" +
                                userFolder.path().string() + "' '" DURNHOLT_GAME_BINARY "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 512> chunk{};
    while (fgets(chunk.data(), chunk.size(), pipe))
        output += chunk.data();
    const int status = pclose(pipe);

    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("Could not initialise OpenGL.  Check your drivers are up to date and that you are using "
                          "the dedicated graphics card"),
              std::string::npos)
        << output;
    // And, beside the advice, what the window system itself said.
    EXPECT_NE(output.find("The window system said: "), std::string::npos) << output;
}

} // namespace
