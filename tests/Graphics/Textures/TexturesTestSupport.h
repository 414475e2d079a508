#pragma once

#include "Support/GLTest.h"
#include "Support/TempFolder.h"

#include "Platform/Kit/Surface.h"

#include <cstdint>
#include <string>

// An asset folder of its own, after the game's, holding images that no
// other test uses: the texture manager's caches live for the whole process.
class TextureAssets {
public:
    TextureAssets();

    // Writes images/<name>.png, every pixel the given colour; returns the file name.
    std::string image(const std::string& name, int width, int height, bool alpha, uint8_t red, uint8_t green,
                      uint8_t blue, uint8_t alphaValue = 255);

    TempFolder folder;
    std::string prefix;
};

bool assertReported(const std::string& text);
