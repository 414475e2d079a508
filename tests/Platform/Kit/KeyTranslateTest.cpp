/*
 * Runs a table of SDL key codes through Kit::translateSdlKey and compares each result with the
 * number expected for it. The fixture only carries the parameter: the table at the end supplies
 * the cases, and the one test body runs once per case. Printable keys are expected as ASCII
 * values, while arrows, keypad, function and modifier keys land in a range from 256 up.
 */
#include "Platform/Kit/KeyCodes.h"
#include "Platform/Kit/KeyTranslate.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

namespace {

struct KeyCase {
    // SDL sets bit 30 on keys that have no character, so these values are far larger than the
    // numbers they map to.
    int32_t sdl;
    int kit;
};

// GoogleTest finds this by argument lookup and uses it to print a failing case, as in "97 -> 97",
// instead of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.sdl << " -> " << c.kit; }

class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslation, MapsToClassicNumbering) {
    EXPECT_EQ(Kit::translateSdlKey(GetParam().sdl), GetParam().kit) << "SDL key " << GetParam().sdl;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslation,
    ::testing::Values(
        // Letters are lower-case ASCII, whatever case SDL gives.
        KeyCase{SDLK_a, 'a'}, KeyCase{SDLK_z, 'z'}, KeyCase{'A', 'a'}, KeyCase{'Q', 'q'},
        KeyCase{SDLK_0, '0'}, KeyCase{SDLK_9, '9'}, KeyCase{SDLK_SPACE, 32}, KeyCase{SDLK_MINUS, '-'},
        KeyCase{SDLK_ESCAPE, 27}, KeyCase{SDLK_RETURN, 13}, KeyCase{SDLK_BACKSPACE, 8}, KeyCase{SDLK_TAB, 9},
        KeyCase{SDLK_DELETE, 127},
        KeyCase{SDLK_UP, 273}, KeyCase{SDLK_DOWN, 274}, KeyCase{SDLK_RIGHT, 275}, KeyCase{SDLK_LEFT, 276},
        KeyCase{SDLK_INSERT, 277}, KeyCase{SDLK_HOME, 278}, KeyCase{SDLK_END, 279}, KeyCase{SDLK_PAGEUP, 280},
        KeyCase{SDLK_PAGEDOWN, 281},
        KeyCase{SDLK_KP_0, 256}, KeyCase{SDLK_KP_5, 261}, KeyCase{SDLK_KP_9, 265}, KeyCase{SDLK_KP_PERIOD, 266},
        KeyCase{SDLK_KP_DIVIDE, 267}, KeyCase{SDLK_KP_MULTIPLY, 268}, KeyCase{SDLK_KP_MINUS, 269},
        KeyCase{SDLK_KP_PLUS, 270}, KeyCase{SDLK_KP_ENTER, 271}, KeyCase{SDLK_KP_EQUALS, 272},
        KeyCase{SDLK_F1, 282}, KeyCase{SDLK_F10, 291}, KeyCase{SDLK_F12, 293}, KeyCase{SDLK_F15, 296},
        KeyCase{SDLK_NUMLOCKCLEAR, 300}, KeyCase{SDLK_CAPSLOCK, 301}, KeyCase{SDLK_SCROLLLOCK, 302},
        KeyCase{SDLK_RSHIFT, 303}, KeyCase{SDLK_LSHIFT, 304}, KeyCase{SDLK_RCTRL, 305}, KeyCase{SDLK_LCTRL, 306},
        KeyCase{SDLK_RALT, 307}, KeyCase{SDLK_LALT, 308}, KeyCase{SDLK_LGUI, 311}, KeyCase{SDLK_RGUI, 312},
        KeyCase{SDLK_PRINTSCREEN, 316}, KeyCase{SDLK_MENU, 319},
        KeyCase{SDLK_AUDIOPLAY, Kit::Key::UNKNOWN}));

} // namespace
