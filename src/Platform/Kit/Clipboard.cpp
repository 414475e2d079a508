/*
 * Passes clipboard text between SDL and std::string.
 */
#include "Platform/Kit/Clipboard.h"

#include <SDL2/SDL.h>

namespace Kit::Clipboard {

std::string getString() {
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    // SDL hands over its own allocation, so it is copied first and then freed here.
    SDL_free(text);
    return result;
}

void setString(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

bool hasString() { return SDL_HasClipboardText() == SDL_TRUE; }

} // namespace Kit::Clipboard
