#pragma once

#include "Util/Assert.h"

#include <string>

// Whether a soft check with this message has been reported in this process
// by now (each text is reported once, so a test sees its own report or an
// earlier one of the same check).
inline bool softCheckReported(const std::string& message) {
    for (const std::string& text : Util::reportedAssertTexts())
        if (text.rfind(message + " ", 0) == 0)
            return true;
    return false;
}
