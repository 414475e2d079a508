/*
 * Turns an SDL2 key number into the game's own in two stages: ASCII codes pass through, with
 * capitals folded to lower case, and the rest are looked up in a hash table that is built once and
 * only read afterwards. A code that neither stage knows comes back as UNKNOWN, so a caller gets a
 * result for any input.
 */
#include "Platform/Kit/KeyTranslate.h"

#include "Platform/Kit/KeyCodes.h"

#include <SDL2/SDL_keycode.h>

#include <unordered_map>

namespace Kit {

namespace {

// A static local, so the map is filled on the first call, guarded by the language against
// concurrent first calls, and callers share it by reference. Two SDL keys may share a code:
// SDLK_MENU and SDLK_APPLICATION both give MENU.
const std::unordered_map<int32_t, int>& nonPrintableKeys() {
    static const std::unordered_map<int32_t, int> table{
        {SDLK_KP_0, Key::KP0}, {SDLK_KP_1, Key::KP1}, {SDLK_KP_2, Key::KP2},
        {SDLK_KP_3, Key::KP3}, {SDLK_KP_4, Key::KP4}, {SDLK_KP_5, Key::KP5},
        {SDLK_KP_6, Key::KP6}, {SDLK_KP_7, Key::KP7}, {SDLK_KP_8, Key::KP8},
        {SDLK_KP_9, Key::KP9}, {SDLK_KP_PERIOD, Key::KP_PERIOD},
        {SDLK_KP_DIVIDE, Key::KP_DIVIDE}, {SDLK_KP_MULTIPLY, Key::KP_MULTIPLY},
        {SDLK_KP_MINUS, Key::KP_MINUS}, {SDLK_KP_PLUS, Key::KP_PLUS},
        {SDLK_KP_ENTER, Key::KP_ENTER}, {SDLK_KP_EQUALS, Key::KP_EQUALS},
        {SDLK_UP, Key::UP}, {SDLK_DOWN, Key::DOWN}, {SDLK_RIGHT, Key::RIGHT},
        {SDLK_LEFT, Key::LEFT}, {SDLK_INSERT, Key::INSERT}, {SDLK_HOME, Key::HOME},
        {SDLK_END, Key::END}, {SDLK_PAGEUP, Key::PAGEUP}, {SDLK_PAGEDOWN, Key::PAGEDOWN},
        {SDLK_F1, Key::F1}, {SDLK_F2, Key::F2}, {SDLK_F3, Key::F3}, {SDLK_F4, Key::F4},
        {SDLK_F5, Key::F5}, {SDLK_F6, Key::F6}, {SDLK_F7, Key::F7}, {SDLK_F8, Key::F8},
        {SDLK_F9, Key::F9}, {SDLK_F10, Key::F10}, {SDLK_F11, Key::F11},
        {SDLK_F12, Key::F12}, {SDLK_F13, Key::F13}, {SDLK_F14, Key::F14},
        {SDLK_F15, Key::F15},
        {SDLK_NUMLOCKCLEAR, Key::NUMLOCK}, {SDLK_CAPSLOCK, Key::CAPSLOCK},
        {SDLK_SCROLLLOCK, Key::SCROLLOCK},
        {SDLK_RSHIFT, Key::RSHIFT}, {SDLK_LSHIFT, Key::LSHIFT},
        {SDLK_RCTRL, Key::RCTRL}, {SDLK_LCTRL, Key::LCTRL},
        {SDLK_RALT, Key::RALT}, {SDLK_LALT, Key::LALT},
        {SDLK_RGUI, Key::RSUPER}, {SDLK_LGUI, Key::LSUPER},
        {SDLK_MODE, Key::MODE}, {SDLK_HELP, Key::HELP},
        {SDLK_PRINTSCREEN, Key::PRINT}, {SDLK_SYSREQ, Key::SYSREQ},
        {SDLK_PAUSE, Key::PAUSE}, {SDLK_MENU, Key::MENU}, {SDLK_APPLICATION, Key::MENU},
        {SDLK_POWER, Key::POWER}, {SDLK_UNDO, Key::UNDO}, {SDLK_CLEAR, Key::CLEAR},
    };
    return table;
}

} // namespace

int translateSdlKey(int32_t sdlKeycode) {
    // SDL2 keeps ASCII for the printable keys and the few control keys
    // (backspace, tab, return, escape, delete), as the classic numbering does.
    if (sdlKeycode >= 0 && sdlKeycode < 128) {
        // A capital folds by its offset: 'A' is 65, so 65 - 65 + 97 gives 97, which is 'a'.
        if (sdlKeycode >= 'A' && sdlKeycode <= 'Z')
            return sdlKeycode - 'A' + 'a';
        return sdlKeycode;
    }
    // SDL sets bit 30 in the codes of keys that have no character, so those lie far above 127 and
    // end up here.
    const auto& table = nonPrintableKeys();
    const auto it = table.find(sdlKeycode);
    return it == table.end() ? Key::UNKNOWN : it->second;
}

} // namespace Kit
