/*
 * Gives both twins of a modifier one code; codes that are already folded pass through, so
 * repeating it is harmless.
 */
#include "Util/Input/Combination.h"

#include "Platform/Kit/KeyCodes.h"

namespace Util::Input {

int normalise(int keyCode) {
    switch (keyCode) {
    case Kit::Key::RSHIFT: return Kit::Key::LSHIFT;
    case Kit::Key::RCTRL: return Kit::Key::LCTRL;
    case Kit::Key::RALT: return Kit::Key::LALT;
    case Kit::Key::ESCAPE: return 0;
    default: return keyCode;
    }
}

} // namespace Util::Input
