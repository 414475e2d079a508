#pragma once

#include <cstdint>

namespace Kit {

// Maps an SDL2 keycode (SDL_Keycode) to the kit's classic numbering (Key.h);
// keys without a classic number give Key::UNKNOWN.
int translateSdlKey(int32_t sdlKeycode);

} // namespace Kit
