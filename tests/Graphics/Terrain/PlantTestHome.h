#pragma once
// The plant meshes read the player's performance settings and the model
// cache through the process's configuration, which lives in the user folder:
// give the process a private one before anything asks for it.

#include "Support/TempFolder.h"

#include <cstdlib>

namespace PlantTest {

inline void usePrivateUserFolder() {
    static TempFolder home;
    static const bool set = setenv("XDG_DATA_HOME", home.path().c_str(), 1) == 0;
    (void)set;
}

} // namespace PlantTest
