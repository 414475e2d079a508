/*
 * Fills a temporary asset folder with single-colour PNG files under unique names, and searches the
 * assertion texts reported so far for a given beginning.
 */
#include "Graphics/Textures/TexturesTestSupport.h"

#include "Platform/Kit/Assets.h"
#include "Platform/Kit/ImageIo.h"
#include "Util/Assert.h"

#include <atomic>
#include <filesystem>

TextureAssets::TextureAssets() {
    static std::atomic<int> count{0};
    prefix = "t" + std::to_string(count++) + "_" + folder.path().filename().string() + "_";
    std::filesystem::create_directories(folder / "images");
    Kit::Assets::addDirectory(folder.path());
}

std::string TextureAssets::image(const std::string& name, int width, int height, bool alpha, uint8_t red,
                                 uint8_t green, uint8_t blue, uint8_t alphaValue) {
    Kit::Surface8u surface(width, height, alpha);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The fourth channel is written only if the surface was made with alpha.
            uint8_t* pixel = surface.getData(x, y);
            pixel[0] = red;
            pixel[1] = green;
            pixel[2] = blue;
            if (alpha)
                pixel[3] = alphaValue;
        }
    const std::string file = prefix + name + ".png";
    Kit::writeImage(folder / "images" / file, surface);
    return file;
}

bool assertReported(const std::string& text) {
    // Searching backwards from position 0 can only match at the start. The added space ends the
    // word, so "bad size" does not match "bad sizes 3".
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(text + " ", 0) == 0)
            return true;
    return false;
}
